#include "Accessibility.h"

#include <initguid.h>  // the annotation service's ids defined here, for oleacc.h below
#include <oleacc.h>

#include <string>

Accessibility::Accessibility(std::initializer_list<Name> names, HWND link) {
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                reinterpret_cast<void**>(&services_))))
        return;  // the controls keep the names Windows gives them
    for (const Name& each : names) {
        const std::u16string name(each.name);
        services_->SetHwndPropStr(each.control, DWORD(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME,
                                  reinterpret_cast<const wchar_t*>(name.c_str()));
        annotated_.push_back(each.control);
    }
    VARIANT role;
    VariantInit(&role);
    role.vt = VT_I4;
    role.lVal = ROLE_SYSTEM_LINK;
    services_->SetHwndProp(link, DWORD(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_ROLE, role);
    annotated_.push_back(link);
}

Accessibility::~Accessibility() {
    if (!services_) return;
    MSAAPROPID properties[] = {PROPID_ACC_NAME, PROPID_ACC_ROLE};  // whichever each has
    for (HWND control : annotated_)
        services_->ClearHwndProps(control, DWORD(OBJID_CLIENT), CHILDID_SELF, properties, 2);
    services_->Release();
}
