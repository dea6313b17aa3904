// AccessibleObject — what a screen reader (MSAA) is told of a window whose standard object tells
// too little: Windows' own object for the window answers everything, except for what this one adds
// or puts in its place: parts that the window draws itself, shown as child elements after the
// window's child windows (the skin's caption buttons), or an action of the window itself (the
// link's "Press").
#pragma once

#include <oleacc.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class AccessibleObject final : public IAccessible {
public:
    // A part that is pressed: its name and role, its place on the screen, and what pressing does.
    struct Part {
        std::function<std::wstring()> name;  // empty: the window's own name
        LONG role;
        std::function<RECT()> place;  // empty: the window's own place
        std::function<void()> press;
    };

    // The answer to WM_GETOBJECT for the window's client area (OBJID_CLIENT): the window's
    // standard object with the parts added, and, given self, the window itself acting as it
    // says. Any other object: 0, left to Windows.
    static LRESULT Answer(HWND window, WPARAM wParam, LPARAM lParam, std::vector<Part> parts,
                          const Part* self = nullptr);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IDispatch: Windows' object answers.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                     UINT* argument) override;
    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override;
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

private:
    AccessibleObject(IAccessible* standard, std::vector<Part> parts, const Part* self);
    ~AccessibleObject();
    // The part that child stands for (an added part, or the window itself acting as self says),
    // or none: Windows' object answers.
    const Part* PartOf(const VARIANT& child) const;
    long StandardChildren() const;

    ULONG references_ = 1;
    IAccessible* standard_;
    std::vector<Part> parts_;
    bool hasSelf_;
    Part self_;
};
