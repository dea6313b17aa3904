// Prints what a screen reader learns of the running Quorvel window through MSAA, one control a
// line: "role number<TAB>role<TAB>name<TAB>value", then "<TAB>invisible" for a hidden one and
// "<TAB>action=" its default action where it has one, in UTF-8: the window itself first, then
// the parts it draws itself (elements of its object that are no window), then its controls; for
// tests/system/win32-window-test.sh, which compares it with the names the Qt window gives.
#include <initguid.h>
#include <oleacc.h>
#include <shellapi.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
    if (!text) return "(none)";
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    utf8.pop_back();
    return utf8;
}

void PrintElement(IAccessible* object, long child) {
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = child;
    VARIANT role;
    VariantInit(&role);
    wchar_t roleText[64] = L"?";
    if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4)
        GetRoleTextW(DWORD(role.lVal), roleText, 64);
    VARIANT state;
    VariantInit(&state);
    const bool invisible = SUCCEEDED(object->get_accState(self, &state)) && state.vt == VT_I4 &&
                           (state.lVal & STATE_SYSTEM_INVISIBLE);
    BSTR name = nullptr, value = nullptr, action = nullptr;
    object->get_accName(self, &name);
    object->get_accValue(self, &value);
    object->get_accDefaultAction(self, &action);
    std::printf("%ld\t%s\t%s\t%s%s%s%s\n", role.vt == VT_I4 ? long(role.lVal) : 0L, Utf8(roleText).c_str(),
                Utf8(name).c_str(), Utf8(value).c_str(), invisible ? "\tinvisible" : "",
                action ? "\taction=" : "", action ? Utf8(action).c_str() : "");
    SysFreeString(name);
    SysFreeString(value);
    SysFreeString(action);
}

// The window's object, then (withParts) the elements of it that are no window of their own; or,
// given a name to press, only the element of that name, its default action done.
bool Print(HWND control, bool withParts = false, const std::string& press = {}) {
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, DWORD(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&object))))
        return false;
    if (press.empty()) PrintElement(object, CHILDID_SELF);
    bool pressed = false;
    long children = 0;
    if (withParts && SUCCEEDED(object->get_accChildCount(&children))) {
        for (long child = 1; child <= children; ++child) {
            VARIANT id;
            VariantInit(&id);
            id.vt = VT_I4;
            id.lVal = child;
            IDispatch* window = nullptr;
            if (object->get_accChild(id, &window) == S_FALSE) {
                BSTR name = nullptr;
                object->get_accName(id, &name);
                if (press.empty())
                    PrintElement(object, child);
                else if (Utf8(name) == press && !pressed)
                    pressed = SUCCEEDED(object->accDoDefaultAction(id));
                SysFreeString(name);
            }
            if (window) window->Release();
        }
    }
    object->Release();
    return pressed;
}

}  // namespace

// accessible_names.exe: prints the tree; accessible_names.exe press NAME: does the default action
// of the window's own part named NAME (UTF-8), failing when there is none.
int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    const std::string press = count == 3 && Utf8(arguments[1]) == "press" ? Utf8(arguments[2]) : "";
    LocalFree(arguments);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HWND window = FindWindowW(L"QuorvelForm1", nullptr);
    if (!window) {
        std::fprintf(stderr, "no Quorvel window\n");
        return 1;
    }
    int status = 0;
    if (!press.empty()) {
        if (!Print(window, true, press)) {
            std::fprintf(stderr, "nothing named %s pressed\n", press.c_str());
            status = 1;
        }
    } else {
        Print(window, true);
        for (HWND control = GetWindow(window, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT))
            Print(control);
    }
    CoUninitialize();
    return status;
}
