/*
 * Makes a locale on first use and returns the environment entries that select it; a locale counts
 * as made once its LC_CTYPE file exists.
 */
#include "TestLocales.h"

#include <unistd.h>

#include <filesystem>

#include "CliProcess.h"

namespace TestLocales {

namespace fs = std::filesystem;

std::optional<std::vector<std::string>> Environment(const std::string& name, const std::string& source,
                                                    const std::string& charmap) {
    const fs::path folder = QUORVEL_TEST_LOCALES;
    const fs::path made = folder / name;
    if (!fs::exists(made / "LC_CTYPE")) {
        // Made aside, then renamed: test programs that run at once never see half a locale.
        const fs::path aside = folder / (".making-" + name + "-" + std::to_string(getpid()));
        // Creates the build's locale folder as well, when this is the first locale.
        fs::create_directories(aside);
        const std::vector<std::string> arguments = {
            "/usr/bin/localedef",   "--no-archive", "--quiet", "-c", "-i", source, "-f", charmap,
            (aside / name).string()};
        CliProcess::Start({arguments, {"PATH=/usr/bin:/bin"}, ""});
        std::error_code ignored;
        // When another process has put its copy in place first, the rename fails and the error is
        // ignored: the check below then finds that copy and uses it.
        if (fs::exists(aside / name / "LC_CTYPE")) fs::rename(aside / name, made, ignored);
        fs::remove_all(aside, ignored);
        if (!fs::exists(made / "LC_CTYPE")) return std::nullopt;
    }
    return std::vector<std::string>{"LOCPATH=" + folder.string(), "LC_ALL=" + name};
}

}  // namespace TestLocales
