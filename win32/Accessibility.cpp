/*
 * Hooks the form and the link with a subclass procedure that answers WM_GETOBJECT through
 * AccessibleObject, and names other controls through the annotation service. Both hooks carry this
 * object's address, so it must stay in place until the destructor removes them. They are installed
 * before the service is created and work without it. The destructor clears names only from the
 * controls recorded as annotated.
 */
#include "Accessibility.h"

#include <commctrl.h>
#include <initguid.h>  // the annotation service's ids defined here, for oleacc.h below
#include <oleacc.h>

#include <string>

Accessibility::Accessibility(std::initializer_list<Name> names, HWND form,
                             std::vector<AccessibleObject::Part> formParts, HWND link,
                             std::function<void()> pressLink)
    : form_(form),
      formParts_(std::move(formParts)),
      link_(link),
      linkSelf_{{}, ROLE_SYSTEM_LINK, {}, std::move(pressLink)} {
    SetWindowSubclass(form_, Answer, 0, reinterpret_cast<DWORD_PTR>(this));
    SetWindowSubclass(link_, Answer, 0, reinterpret_cast<DWORD_PTR>(this));
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                reinterpret_cast<void**>(&services_))))
        return;  // the controls keep the names Windows gives them
    for (const Name& each : names) {
        // A string_view need not end in a null character, which the service expects, so the name
        // is copied into a string first.
        const std::u16string name(each.name);
        services_->SetHwndPropStr(each.control, DWORD(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME,
                                  reinterpret_cast<const wchar_t*>(name.c_str()));
        annotated_.push_back(each.control);
    }
}

Accessibility::~Accessibility() {
    RemoveWindowSubclass(form_, Answer, 0);
    RemoveWindowSubclass(link_, Answer, 0);
    if (!services_) return;
    MSAAPROPID properties[] = {PROPID_ACC_NAME};
    for (HWND control : annotated_)
        services_->ClearHwndProps(control, DWORD(OBJID_CLIENT), CHILDID_SELF, properties, 1);
    services_->Release();
}

LRESULT CALLBACK Accessibility::Answer(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR self) {
    if (message == WM_GETOBJECT) {
        const auto* accessibility = reinterpret_cast<const Accessibility*>(self);
        const LRESULT answer =
            window == accessibility->link_
                ? AccessibleObject::Answer(window, wParam, lParam, {}, &accessibility->linkSelf_)
                : AccessibleObject::Answer(window, wParam, lParam, accessibility->formParts_);
        // Zero means that AccessibleObject did not answer, for instance because another object id
        // was asked for, and Windows' own handling then takes over.
        if (answer) return answer;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}
