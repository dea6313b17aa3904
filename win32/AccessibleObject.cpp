/*
 * Wraps the standard accessible object of a window and adds parts that have no window of their
 * own, or gives the window itself another role and action. Each request carries a child id, which
 * PartOf resolves: requests for a part are answered here, the rest go to the standard object.
 * Parts are numbered after the standard children, and counting, hit testing and lookup all depend
 * on that same numbering. Answer creates the wrapper for a request, and COM reference counting
 * decides how long it lives.
 */
#include "AccessibleObject.h"

namespace {

// The default action's name, the one the Qt window's controls give over AT-SPI.
constexpr wchar_t PressAction[] = L"Press";

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

}  // namespace

LRESULT AccessibleObject::Answer(HWND window, WPARAM wParam, LPARAM lParam, std::vector<Part> parts,
                                 const Part* self) {
    // Both sides are cut to 32 bits because the id is negative, and a 64-bit lParam may hold it
    // with or without its sign extended.
    if (static_cast<LONG>(lParam) != static_cast<LONG>(OBJID_CLIENT)) return 0;
    IAccessible* standard = nullptr;
    if (FAILED(CreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&standard))))
        return 0;
    auto* object = new AccessibleObject(standard, std::move(parts), self);
    const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, object);
    // This gives up the creator's reference. The object lives on for as long as the client's side
    // holds one, and goes at once if the call above failed.
    object->Release();
    return result;
}

// Takes over the reference to the standard object, which the destructor releases. The self part is
// copied, so the pointer is not needed after construction.
AccessibleObject::AccessibleObject(IAccessible* standard, std::vector<Part> parts, const Part* self)
    : standard_(standard),
      parts_(std::move(parts)),
      hasSelf_(self != nullptr),
      self_(self ? *self : Part{}) {}

AccessibleObject::~AccessibleObject() { standard_->Release(); }

long AccessibleObject::StandardChildren() const {
    long count = 0;
    // A failed count is taken as no children. The count is asked for afresh each time, so the
    // parts' ids shift if it changes.
    return SUCCEEDED(standard_->get_accChildCount(&count)) ? count : 0;
}

const AccessibleObject::Part* AccessibleObject::PartOf(const VARIANT& child) const {
    if (IsSelf(child)) return hasSelf_ ? &self_ : nullptr;
    if (child.vt != VT_I4) return nullptr;
    // Child ids start at 1. With three standard children and two parts, id 4 gives index 0 and id
    // 5 index 1, while id 3 gives -1 and id 6 gives 2, both of which mean no part.
    const long index = child.lVal - StandardChildren() - 1;
    return index >= 0 && index < long(parts_.size()) ? &parts_[std::size_t(index)] : nullptr;
}

HRESULT AccessibleObject::QueryInterface(REFIID id, void** object) {
    if (!object) return E_POINTER;
    // No IEnumVARIANT: the children are counted and fetched one by one, the parts among them.
    if (id == IID_IUnknown || id == IID_IDispatch || id == __uuidof(IAccessible)) {
        *object = static_cast<IAccessible*>(this);
        // COM requires each pointer handed out to carry its own reference, which the caller
        // releases.
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG AccessibleObject::AddRef() { return ++references_; }

ULONG AccessibleObject::Release() {
    // The count is kept in a local because the members are gone after the delete.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT AccessibleObject::GetTypeInfoCount(UINT* count) { return standard_->GetTypeInfoCount(count); }
HRESULT AccessibleObject::GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) {
    return standard_->GetTypeInfo(index, locale, info);
}
HRESULT AccessibleObject::GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) {
    return standard_->GetIDsOfNames(id, names, count, locale, ids);
}
HRESULT AccessibleObject::Invoke(DISPID member, REFIID id, LCID locale, WORD flags, DISPPARAMS* parameters,
                                 VARIANT* result, EXCEPINFO* exception, UINT* argument) {
    return standard_->Invoke(member, id, locale, flags, parameters, result, exception, argument);
}

HRESULT AccessibleObject::get_accParent(IDispatch** parent) { return standard_->get_accParent(parent); }

HRESULT AccessibleObject::get_accChildCount(long* count) {
    if (!count) return E_POINTER;
    *count = StandardChildren() + long(parts_.size());
    return S_OK;
}

HRESULT AccessibleObject::get_accChild(VARIANT child, IDispatch** object) {
    if (!object) return E_POINTER;
    if (!IsSelf(child) && PartOf(child)) {  // a part is an element of this object, not one of its own
        *object = nullptr;
        // S_FALSE with a null object tells the client to keep asking this object, using the part's
        // child id.
        return S_FALSE;
    }
    return standard_->get_accChild(child, object);
}

HRESULT AccessibleObject::get_accName(VARIANT child, BSTR* name) {
    const Part* part = PartOf(child);
    // A part without a name function, such as the link's self part, keeps the name the standard
    // object gives.
    if (!part || !part->name) return standard_->get_accName(child, name);
    if (!name) return E_POINTER;
    *name = SysAllocString(part->name().c_str());
    return S_OK;
}

HRESULT AccessibleObject::get_accValue(VARIANT child, BSTR* value) {
    // The standard object does not know the ids of the parts, so such requests stop here. The
    // window itself still gets the standard answer, even when it has a self part. The same test
    // guards the other properties that parts lack.
    if (!IsSelf(child) && PartOf(child)) return DISP_E_MEMBERNOTFOUND;
    return standard_->get_accValue(child, value);
}

HRESULT AccessibleObject::get_accDescription(VARIANT child, BSTR* description) {
    if (!IsSelf(child) && PartOf(child)) return DISP_E_MEMBERNOTFOUND;
    return standard_->get_accDescription(child, description);
}

HRESULT AccessibleObject::get_accRole(VARIANT child, VARIANT* role) {
    const Part* part = PartOf(child);
    if (!part) return standard_->get_accRole(child, role);
    if (!role) return E_POINTER;
    VariantInit(role);
    role->vt = VT_I4;
    role->lVal = part->role;
    return S_OK;
}

HRESULT AccessibleObject::get_accState(VARIANT child, VARIANT* state) {
    const Part* part = PartOf(child);
    if (!part) return standard_->get_accState(child, state);
    if (!state) return E_POINTER;
    if (IsSelf(child)) {  // the window's own state, and a link's
        // The standard state is fetched first and the link flag added to it, so that flags such as
        // focus and visibility stay true.
        const HRESULT result = standard_->get_accState(child, state);
        if (SUCCEEDED(result) && state->vt == VT_I4 && part->role == ROLE_SYSTEM_LINK)
            state->lVal |= STATE_SYSTEM_LINKED;
        return result;
    }
    VariantInit(state);
    state->vt = VT_I4;
    state->lVal = 0;  // an ordinary button, shown, never focused
    return S_OK;
}

HRESULT AccessibleObject::get_accHelp(VARIANT child, BSTR* help) {
    if (!IsSelf(child) && PartOf(child)) return DISP_E_MEMBERNOTFOUND;
    return standard_->get_accHelp(child, help);
}

HRESULT AccessibleObject::get_accHelpTopic(BSTR* file, VARIANT child, long* topic) {
    if (!IsSelf(child) && PartOf(child)) return DISP_E_MEMBERNOTFOUND;
    return standard_->get_accHelpTopic(file, child, topic);
}

HRESULT AccessibleObject::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
    if (!IsSelf(child) && PartOf(child)) return DISP_E_MEMBERNOTFOUND;
    return standard_->get_accKeyboardShortcut(child, shortcut);
}

HRESULT AccessibleObject::get_accFocus(VARIANT* child) { return standard_->get_accFocus(child); }

HRESULT AccessibleObject::get_accSelection(VARIANT* children) {
    return standard_->get_accSelection(children);
}

HRESULT AccessibleObject::get_accDefaultAction(VARIANT child, BSTR* action) {
    if (!PartOf(child)) return standard_->get_accDefaultAction(child, action);
    if (!action) return E_POINTER;
    *action = SysAllocString(PressAction);
    return S_OK;
}

HRESULT AccessibleObject::accSelect(long flags, VARIANT child) {
    if (!IsSelf(child) && PartOf(child)) return DISP_E_MEMBERNOTFOUND;
    return standard_->accSelect(flags, child);
}

HRESULT AccessibleObject::accLocation(long* left, long* top, long* width, long* height, VARIANT child) {
    const Part* part = PartOf(child);
    if (!part || !part->place) return standard_->accLocation(left, top, width, height, child);
    if (!left || !top || !width || !height) return E_POINTER;
    // MSAA works in screen coordinates, so place has to return them. It wants a size where RECT
    // has edges: left 100 and right 130 give a width of 30.
    const RECT place = part->place();
    *left = place.left;
    *top = place.top;
    *width = place.right - place.left;
    *height = place.bottom - place.top;
    return S_OK;
}

HRESULT AccessibleObject::accNavigate(long direction, VARIANT start, VARIANT* end) {
    if (!IsSelf(start) && PartOf(start)) return DISP_E_MEMBERNOTFOUND;
    return standard_->accNavigate(direction, start, end);
}

HRESULT AccessibleObject::accHitTest(long left, long top, VARIANT* child) {
    if (!child) return E_POINTER;
    const POINT point{left, top};
    for (std::size_t index = 0; index < parts_.size(); ++index) {
        // A part without a place gets an empty rectangle, which contains no point, so it is never
        // hit.
        const RECT place = parts_[index].place ? parts_[index].place() : RECT{};
        if (PtInRect(&place, point)) {
            VariantInit(child);
            child->vt = VT_I4;
            // The reverse of PartOf: with three standard children the first part, index 0, gets id
            // 4.
            child->lVal = StandardChildren() + 1 + long(index);
            return S_OK;
        }
    }
    return standard_->accHitTest(left, top, child);
}

HRESULT AccessibleObject::accDoDefaultAction(VARIANT child) {
    const Part* part = PartOf(child);
    if (!part) return standard_->accDoDefaultAction(child);
    // Every part must come with a press function: unlike name and place, it is called without
    // asking whether it is set.
    part->press();
    return S_OK;
}

HRESULT AccessibleObject::put_accName(VARIANT child, BSTR name) {
    return standard_->put_accName(child, name);
}

HRESULT AccessibleObject::put_accValue(VARIANT child, BSTR value) {
    return standard_->put_accValue(child, value);
}
