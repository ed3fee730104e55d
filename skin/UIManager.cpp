/*
 * Owns a skinned window's control tree and connects it to Win32. MessageHandler routes paint,
 * mouse, keyboard, focus, timer, DPI and accessibility messages to the controls. Layout runs
 * lazily: NeedUpdate marks the tree dirty and invalidates the window, and the next Paint mirrors
 * the tree into layout nodes, arranges them in logical pixels, maps them to screen pixels and
 * writes the rectangles back. Fonts and images are prepared at the current DpiScale and cached; a
 * change of scale rebuilds the fonts and drops the images. Focus, hot and pushed controls are raw
 * pointers that ReleaseControl clears when a control goes away.
 */
#include "skin/UIManager.h"

#include <algorithm>
#include <functional>

#include "skin/FocusMark.h"
#include "skin/FocusOrder.h"
#include "skin/ImageResample.h"
#include "skin/SkinFiles.h"
#include "skin/LanguageMarkers.h"
#include "skin/UIAccessible.h"
#include "skin/UIRender.h"
#include "skin/ValueSyntax.h"
#include "skin/WindowDpi.h"

namespace Skin {
namespace {

// Focus marks show once the keyboard has moved the focus (see KeyboardCues).
bool g_keyboardCues = false;

// The message a window posts itself to carry out a child's default action for a screen
// reader (wParam: the child id).
UINT DefaultActionMessage() {
    // Registered on first use and kept in a function-local static; registering the same name
    // always yields the same id, so caching it is enough.
    static const UINT message = RegisterWindowMessageW(L"SkinAccessibleDefaultAction");
    return message;
}

Rect ToRect(const RECT& r) { return Rect{r.left, r.top, r.right, r.bottom}; }

bool SameNoCase(const std::wstring& a, const wchar_t* b) { return _wcsicmp(a.c_str(), b) == 0; }

// Visits the tree depth first, children after their parent; stops when visit returns true.
CControlUI* FindDepthFirst(CControlUI* root, const std::function<bool(CControlUI*)>& visit) {
    if (!root) return nullptr;
    std::vector<CControlUI*> stack{root};
    while (!stack.empty()) {
        CControlUI* control = stack.back();
        stack.pop_back();
        if (visit(control)) return control;
        // Children are pushed in reverse so the first child is popped first, giving document
        // order: a parent, then its first child's whole subtree, then the second child's.
        for (int i = control->GetCount() - 1; i >= 0; --i) stack.push_back(control->GetItemAt(i));
    }
    return nullptr;
}

// The control's layout node with the tree's current state, children included.
void MirrorTree(CControlUI* control, LayoutNode& node) {
    // The copy of the control's layout may bring children along; they are cleared and rebuilt from
    // the live tree below.
    node = control->Layout();
    node.children.clear();
    node.kind = control->Kind();
    node.sizeRule = control->Rule();
    // Text is measured with its markers already replaced, which matches what CLabelUI draws.
    node.text = ReplaceLanguageMarkers(node.text);
    node.currentPage = control->CurrentPage();
    // Sized first so each child node is filled in place by recursion. The node tree has the same
    // shape and order as the control tree, which TakeRects relies on.
    node.children.resize(static_cast<size_t>(control->GetCount()));
    for (int i = 0; i < control->GetCount(); ++i)
        MirrorTree(control->GetItemAt(i), node.children[static_cast<size_t>(i)]);
}

void TakeRects(CControlUI* control, const LayoutNode& node) {
    control->SetPos(RECT{node.rect.left, node.rect.top, node.rect.right, node.rect.bottom});
    // Both trees are walked in step by index, stopping at whichever has fewer children.
    for (int i = 0; i < control->GetCount() && i < static_cast<int>(node.children.size()); ++i)
        TakeRects(control->GetItemAt(i), node.children[static_cast<size_t>(i)]);
}

}  // namespace

// Text measurement with the window's fonts on a memory device context. The fonts are those of
// the screen; what is measured goes to the layout in logical pixels, rounded up so that the
// text still fits once the layout is mapped back.
class CUIManager::GdiMeasure : public TextMeasure {
public:
    // The memory DC is compatible with the screen and lives as long as the measurer, so every
    // measurement reuses it.
    explicit GdiMeasure(const CUIManager& manager)
        : m_host(manager), m_dc(CreateCompatibleDC(nullptr)) {}
    ~GdiMeasure() override { DeleteDC(m_dc); }

    int CharHeight(int font) const override {
        // FontHeight is in screen pixels, because fonts are created at the screen's size;
        // CoverLength turns that into logical pixels.
        return m_host.Scale().CoverLength(m_host.FontHeight(font));
    }
    Size LineExtent(const std::wstring& text, int font) const override {
        HGDIOBJ old = SelectObject(m_dc, m_host.GetFont(font));
        SIZE size = {0, 0};
        GetTextExtentPoint32W(m_dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(m_dc, old);
        const DpiScale& scale = m_host.Scale();
        return Size{scale.CoverLength(size.cx), scale.CoverLength(size.cy)};
    }
    int WrappedHeight(const std::wstring& text, int font, int width) const override {
        HGDIOBJ old = SelectObject(m_dc, m_host.GetFont(font));
        // The logical wrap width is mapped to screen pixels, because the font is a screen font. A
        // zero or negative width becomes 1, so DT_CALCRECT still has a rectangle to wrap in.
        const int onScreen = m_host.Scale().Map(width);
        RECT r = {0, 0, onScreen > 0 ? onScreen : 1, 0};
        DrawTextW(m_dc, text.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(m_dc, old);
        return m_host.Scale().CoverLength(r.bottom - r.top);
    }

private:
    const CUIManager& m_host;
    HDC m_dc;
};

namespace {

// Returns the cell height from the font's text metrics, in the pixels the font was created at. A
// temporary DC means no window is needed.
int MeasureFontHeight(HFONT font) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm = {};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return tm.tmHeight;
}

}  // namespace

// The stock GUI font is the default until a font element marks itself as default.
CUIManager::CUIManager() : m_measure(new GdiMeasure(*this)) {
    const HFONT stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    m_defaultFont = FontEntry{stock, MeasureFontHeight(stock)};
}

// The accessibility object is cut off first, so screen readers cannot reach the manager while it
// is being torn down.
CUIManager::~CUIManager() {
    DisconnectAccessible();
    // The controls go first: they may still ask the manager to forget them.
    if (m_window)
        for (const TimerRecord& t : m_timers)
            if (!t.stopped) ::KillTimer(m_window, t.systemId);
    // Timer records are dropped before the root is destroyed, so controls that release themselves
    // during destruction find no timers left to kill.
    m_timers.clear();
    m_root.reset();
    // Every font ever created is deleted only now, after the controls are gone.
    for (HFONT font : m_ownedFonts) DeleteObject(font);
    if (m_buffer) DeleteObject(m_buffer);
    // Balances the CoInitializeEx from Init, and only when that call succeeded.
    if (m_comApartment) CoUninitialize();
}

// Reads the window's DPI so fonts and images are prepared at its scale. COM is initialised once
// per manager for the accessibility calls.
void CUIManager::Init(HWND window) {
    m_window = window;
    if (window) SetDpi(WindowDpi(window));
    if (!m_comApartment)
        m_comApartment = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

void CUIManager::DisconnectAccessible() {
    if (!m_accessible) return;
    CUIAccessible* accessible = m_accessible;
    // The member is cleared before Disconnect, so nothing reaches the object through the manager
    // afterwards. Release then drops the reference the manager took when it created the object.
    m_accessible = nullptr;
    accessible->Disconnect();
    CoDisconnectObject(accessible, 0);  // screen readers' proxies let go of it
    accessible->Release();
}

// Takes ownership of root, destroying any earlier tree, and clears the focus, hot and pushed
// pointers into that old tree. It then calls DoInit on every control in document order, parents
// before children.
bool CUIManager::AttachDialog(CControlUI* root) {
    if (!root) return false;
    m_root.reset(root);
    m_root->SetHost(this);
    m_focus = m_hot = m_pushed = nullptr;
    FindDepthFirst(m_root.get(), [](CControlUI* c) {
        c->DoInit();
        return false;
    });
    NeedUpdate();
    return true;
}

CControlUI* CUIManager::FindControl(const std::wstring& name) const {
    // An empty name matches nothing. When names repeat, the first match in depth-first order wins.
    if (name.empty()) return nullptr;
    return FindDepthFirst(m_root.get(), [&](CControlUI* c) { return c->GetName() == name; });
}

CControlUI* CUIManager::FindAnyControl(POINT pt) const {
    CControlUI* found = nullptr;
    CControlUI* control = m_root.get();
    // Down the visible children under the point; the last child drawn is on top.
    while (control && control->IsVisible() && PtInRect(&control->GetPos(), pt)) {
        found = control;
        CControlUI* next = nullptr;
        // Searched from the last child back, so among overlapping siblings the one painted last
        // wins. A hidden control hides its whole subtree. The result may be a control that ignores
        // the mouse.
        for (int i = control->GetCount() - 1; i >= 0 && !next; --i) {
            CControlUI* child = control->GetItemAt(i);
            if (child->IsVisible() && PtInRect(&child->GetPos(), pt)) next = child;
        }
        control = next;
    }
    return found;
}

CControlUI* CUIManager::FindControl(POINT pt) const {
    CControlUI* control = FindAnyControl(pt);
    while (control && !control->WantsMouse()) control = control->GetParent();
    return control;
}

void CUIManager::AddNotifier(INotifyUI* notifier) {
    // A notifier that is already registered is not added twice, so it is notified once per event.
    if (notifier && std::find(m_notifiers.begin(), m_notifiers.end(), notifier) == m_notifiers.end())
        m_notifiers.push_back(notifier);
}

void CUIManager::SendNotify(CControlUI* sender, const wchar_t* type, WPARAM wParam,
                            LPARAM lParam) {
    UINotification msg;
    msg.sType = type;
    msg.pSender = sender;
    msg.dwTimestamp = GetTickCount();
    msg.ptMouse = m_lastMouse;
    msg.wParam = wParam;
    msg.lParam = lParam;
    const std::vector<INotifyUI*> notifiers = m_notifiers;  // a notifier may add another
    for (INotifyUI* notifier : notifiers) notifier->Notify(msg);
}

bool CUIManager::SetTimer(CControlUI* control, UINT timerId, UINT elapse) {
    // A timer is keyed by control and caller id. A running one is left alone and the call returns
    // false, while a stopped one is restarted under its old system id.
    for (TimerRecord& t : m_timers) {
        if (t.control != control || t.callerId != timerId) continue;
        if (!t.stopped) return false;
        if (m_window && !::SetTimer(m_window, t.systemId, elapse, nullptr)) return false;
        t.stopped = false;
        return true;
    }
    // Cycles system ids through 1, 2, ... 255 and then back to 1, so ids are never zero. Without a
    // window the record is kept but no system timer is set.
    m_nextTimerId = m_nextTimerId % 255 + 1;
    const UINT systemId = m_nextTimerId;
    if (m_window && !::SetTimer(m_window, systemId, elapse, nullptr)) return false;
    m_timers.push_back(TimerRecord{control, timerId, systemId, false});
    return true;
}

bool CUIManager::KillTimer(CControlUI* control, UINT timerId) {
    for (TimerRecord& t : m_timers) {
        // The record stays, marked stopped, so IsTimerRunning still answers and SetTimer can
        // restart it under the same id.
        if (t.control == control && t.callerId == timerId && !t.stopped) {
            if (m_window) ::KillTimer(m_window, t.systemId);
            t.stopped = true;
            return true;
        }
    }
    return false;
}

bool CUIManager::IsTimerRunning(CControlUI* control, UINT timerId) const {
    for (const TimerRecord& t : m_timers)
        if (t.control == control && t.callerId == timerId) return !t.stopped;
    return false;
}

void CUIManager::KillTimers(CControlUI* control) {
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->control != control) {
            ++it;
            continue;
        }
        if (!it->stopped && m_window) ::KillTimer(m_window, it->systemId);
        // Unlike KillTimer, this erases the control's records, which ReleaseControl relies on so
        // that no record keeps a pointer to a departed control.
        it = m_timers.erase(it);
    }
}

void CUIManager::ReleaseControl(CControlUI* control) {
    // Called as a control goes away, so no pointer the manager keeps is left referring to it.
    KillTimers(control);
    if (m_focus == control) m_focus = nullptr;
    if (m_windowNameLabel == control) m_windowNameLabel = nullptr;
    if (m_windowDescriptionLabel == control) m_windowDescriptionLabel = nullptr;
    if (m_hot == control) m_hot = nullptr;
    if (m_pushed == control) m_pushed = nullptr;
}

void CUIManager::SetWindowAttribute(const std::wstring& name, const std::wstring& value) {
    if (SameNoCase(name, L"size")) {
        const Size s = ParseSize(value);
        // Kept in logical pixels as the layout size for when there is no window to ask, and mapped
        // to screen pixels to resize the window.
        m_initSize = SIZE{s.cx, s.cy};
        const Size onScreen = m_scale.Map(s);
        if (m_window)
            SetWindowPos(m_window, nullptr, 0, 0, onScreen.cx, onScreen.cy,
                         SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    } else if (SameNoCase(name, L"caption")) {
        const Rect r = ParseRect(value);
        m_caption = RECT{r.left, r.top, r.right, r.bottom};
    } else if (SameNoCase(name, L"roundcorner")) {
        const Size s = ParseSize(value);
        m_roundCorner = SIZE{s.cx, s.cy};
        ApplyRoundCorner();
    } else if (SameNoCase(name, L"defaultfontcolor")) {
        m_defaultTextColor = ParseColour(value);
    } else {
        static const wchar_t* const kKnown[] = {
            L"sizebox", L"mininfo", L"maxinfo", L"showdirty", L"noactivate", L"opacity",
            L"layeredopacity", L"layeredimage", L"disabledfontcolor", L"linkfontcolor",
            L"linkhoverfontcolor", L"selectedcolor"};
        for (const wchar_t* known : kKnown)
            if (SameNoCase(name, known)) return;  // understood, without effect in these skins
        // Anything else is kept for GetWindowCustomAttribute. Those lookups are case-sensitive,
        // unlike the names matched above.
        m_customAttributes[name] = value;
    }
}

std::wstring CUIManager::GetWindowCustomAttribute(const std::wstring& name) const {
    const auto it = m_customAttributes.find(name);
    // A name that was never set gives an empty string, the same as an empty value.
    return it == m_customAttributes.end() ? std::wstring() : it->second;
}

HFONT CUIManager::CreateScaledFont(const FontElement& font) const {
    LOGFONTW lf = {};
    // Starts from the stock GUI font's LOGFONT, so the fields not set below keep the system's
    // values.
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    wcsncpy(lf.lfFaceName, font.face.c_str(), LF_FACESIZE - 1);  // at most 31 characters
    lf.lfFaceName[LF_FACESIZE - 1] = L'\0';
    lf.lfCharSet = DEFAULT_CHARSET;
    // A negative lfHeight asks GDI for the character height rather than the cell height.
    lf.lfHeight = -m_scale.Map(font.size);  // drawn at the screen's size, never stretched
    if (font.bold) lf.lfWeight += FW_BOLD;
    lf.lfItalic = font.italic ? TRUE : FALSE;
    lf.lfUnderline = font.underline ? TRUE : FALSE;
    return CreateFontIndirectW(&lf);
}

void CUIManager::AddFont(const FontElement& font) {
    // Invalid elements, faceless elements and failed creations are dropped. An element is recorded
    // only once its font exists, so SetDpi replays only fonts that worked.
    if (!font.valid || font.face.empty()) return;
    HFONT handle = CreateScaledFont(font);
    if (!handle) return;
    m_fontElements.push_back(font);
    // Fonts stay until the window goes, also one a later element replaces in the table or a
    // change of scale makes again (a control may still hold it).
    m_ownedFonts.push_back(handle);
    const FontEntry entry{handle, MeasureFontHeight(handle)};
    // A later element with the same id replaces the entry. A negative id registers no entry, but
    // the font can still become the default.
    if (font.id >= 0) m_fonts[font.id] = entry;
    if (font.isDefault) m_defaultFont = entry;
    NeedUpdate();
}

HFONT CUIManager::GetFont(int id) const {
    const auto it = m_fonts.find(id);
    // Unknown ids, negative ones included, fall back to the default font.
    return it == m_fonts.end() ? m_defaultFont.handle : it->second.handle;
}

int CUIManager::FontHeight(int id) const {
    const auto it = m_fonts.find(id);
    return it == m_fonts.end() ? m_defaultFont.height : it->second.height;
}

const UIImage* CUIManager::GetImage(const std::wstring& file, bool applyMask, std::uint32_t mask) {
    if (file.empty()) return nullptr;
    wchar_t maskText[16] = L"";
    // The mask is part of the cache key, written as eight hex digits after '|', so one file with
    // different masks, or without a mask, is cached separately.
    if (applyMask) _snwprintf(maskText, 15, L"|%08X", mask);
    const std::wstring key = file + maskText;
    const auto found = m_images.find(key);
    if (found != m_images.end()) return found->second.get();  // also a remembered failure

    std::unique_ptr<UIImage> image;
    std::vector<unsigned char> bytes;
    // Above 1.25 times the art drawn for two times, where the skin has it.
    int artScale = 1;
    bool read = false;
    // The double-size file is tried first only at scales that prefer it. If it is missing, the
    // plain file is read at art scale 1.
    if (PrefersDoubleArt(m_scale) && ReadSkinArtVariant(DoubleArtName(file).c_str(), &bytes)) {
        artScale = 2;
        read = true;
    }
    if (!read) read = ReadSkinImageFile(file.c_str(), &bytes);
    if (read) {
        ImageDecodeOptions options;
        options.applyMask = applyMask;
        options.mask = mask;
        DecodedImage decoded = DecodePng(bytes.data(), bytes.size(), options);
        // Filtered once to the size the window draws it at.
        const Size target = ScaledArtSize(
            Size{decoded.bitmap.width, decoded.bitmap.height}, artScale, m_scale);
        // Resampled only when the target size differs from the decoded size, so art that already
        // fits is not filtered.
        if (!decoded.bitmap.Empty() &&
            (target.cx != decoded.bitmap.width || target.cy != decoded.bitmap.height))
            decoded.bitmap = ResampleBitmap(decoded.bitmap, target.cx, target.cy);
        if (!decoded.bitmap.Empty()) {
            image.reset(new UIImage);
            image->translucent = decoded.translucent;
            image->bitmap = std::move(decoded.bitmap);
            void* bits = nullptr;
            image->dib = CreateArgbBitmap(image->bitmap.width, image->bitmap.height, &bits);
            // Four bytes per pixel are copied into the DIB. If the DIB cannot be created, the
            // image counts as a failure and null is cached.
            if (image->dib)
                memcpy(bits, image->bitmap.pixels.data(), image->bitmap.pixels.size() * 4);
            else
                image.reset();
        }
    }
    const UIImage* result = image.get();
    m_images[key] = std::move(image);  // a failure is remembered too: one read per name
    return result;
}

void CUIManager::SetFocus(CControlUI* control) {
    if (control == m_focus) return;
    // The old mark's area is invalidated before the pointer changes and the new one's after, so
    // both places repaint.
    InvalidateFocusMark();
    CControlUI* old = m_focus;
    m_focus = control;
    // The window takes the system's focus back from an open edit box, which closes (its
    // WM_SETFOCUS here is no return of the keyboard to the window).
    const HWND systemFocus = ::GetFocus();
    if (m_window && systemFocus && systemFocus != m_window && IsChild(m_window, systemFocus)) {
        // The flag makes MessageHandler ignore the WM_SETFOCUS that the following call delivers to
        // the window.
        m_takingFocusBack = true;
        ::SetFocus(m_window);
        m_takingFocusBack = false;
    }
    // The old control hears KillFocus before the new one hears SetFocus. Screen readers are told
    // last, once the state is final.
    if (old) old->Event(UIEventArgs{UIEvent::KillFocus});
    if (control) control->Event(UIEventArgs{UIEvent::SetFocus});
    InvalidateFocusMark();
    NotifyAccessible(EVENT_OBJECT_FOCUS, control);
}

std::vector<CControlUI*> CUIManager::ControlsInOrder() const {
    std::vector<CControlUI*> order;
    if (!m_root) return order;
    std::vector<CControlUI*> stack{m_root.get()};
    while (!stack.empty()) {
        CControlUI* control = stack.back();
        stack.pop_back();
        order.push_back(control);
        // Leaf controls are listed but their children are not, so those children never take part
        // in tab order or in the window's name lookup.
        if (control->Kind() == LayoutKind::Control) continue;  // a combo box's items
        for (int i = control->GetCount() - 1; i >= 0; --i) stack.push_back(control->GetItemAt(i));
    }
    return order;
}

namespace {

// The entries are parallel to controls, so the indexes that NextTabStop and DefaultButton return
// index controls directly.
std::vector<FocusEntry> FocusEntries(const std::vector<CControlUI*>& controls) {
    std::vector<FocusEntry> entries;
    entries.reserve(controls.size());
    for (const CControlUI* c : controls) {
        FocusEntry e;
        e.shown = IsShown(c);
        e.enabled = IsEnabledInTree(c);
        e.takesFocus = c->TakesFocus();
        e.isDefault = c->IsDefaultButton();
        entries.push_back(e);
    }
    return entries;
}

}  // namespace

bool CUIManager::MoveFocus(bool forward) {
    // Tabbing turns on focus marks. The current index stays -1 when nothing is focused, and
    // NextTabStop chooses from there. The method returns false when no control can take focus.
    SetKeyboardCues(true);
    const std::vector<CControlUI*> controls = ControlsInOrder();
    int current = -1;
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i] == m_focus) current = static_cast<int>(i);
    const int next = NextTabStop(FocusEntries(controls), current, forward);
    if (next < 0) return false;
    SetFocus(controls[static_cast<size_t>(next)]);
    return true;
}

CControlUI* CUIManager::FindDefaultButton() const {
    const std::vector<CControlUI*> controls = ControlsInOrder();
    const int index = DefaultButton(FocusEntries(controls));
    return index < 0 ? nullptr : controls[static_cast<size_t>(index)];
}

bool CUIManager::PressDefaultButton() {
    CControlUI* button = FindDefaultButton();
    if (!button) return false;
    button->DoDefaultAction();
    return true;
}

void CUIManager::OnReachChanged(CControlUI* control) {
    // Focus on a control that is hidden or disabled, itself or through an ancestor, is dropped, so
    // keys do not go to a control the user cannot reach.
    if (m_focus && !(IsShown(m_focus) && IsEnabledInTree(m_focus))) SetFocus(nullptr);
    NotifyAccessible(EVENT_OBJECT_STATECHANGE, control);
}

// A process-wide flag, shared by every manager, so the last keyboard or mouse input in any window
// decides.
bool CUIManager::KeyboardCues() { return g_keyboardCues; }

void CUIManager::SetKeyboardCues(bool on) { g_keyboardCues = on; }

void CUIManager::InvalidateFocusMark() {
    if (m_focus && m_focus->ShowsFocusMark()) Invalidate(m_focus->GetPos());
}

void CUIManager::NotifyAccessible(DWORD event, CControlUI* control) {
    if (!m_window || !m_root) return;
    const long id = control ? CUIAccessible::ChildIdOf(*this, control) : CHILDID_SELF;
    if (control && id == 0) return;  // not shown to screen readers
    NotifyWinEvent(event, m_window, OBJID_CLIENT, id);
}

void CUIManager::SetAccessibleWindow(AccRole role, const CControlUI* nameLabel,
                                     const CControlUI* descriptionLabel) {
    m_windowRole = role;
    m_windowNameLabel = nameLabel;
    m_windowDescriptionLabel = descriptionLabel;
    NotifyAccessible(EVENT_OBJECT_NAMECHANGE, nullptr);
}

std::wstring CUIManager::AccessibleWindowDescription() const {
    return m_windowDescriptionLabel ? m_windowDescriptionLabel->AccessibleName() : std::wstring();
}

std::wstring CUIManager::AccessibleWindowName() const {
    if (m_windowNameLabel) return m_windowNameLabel->AccessibleName();
    // The innermost shown container with an accname: the page on view.
    std::wstring page;
    for (const CControlUI* c : ControlsInOrder())
        if (c->Kind() != LayoutKind::Control && !c->GetAccName().empty() && IsShown(c))
            page = c->GetAccName();
    if (!page.empty() || !m_window) return page;
    const int length = GetWindowTextLengthW(m_window);
    // One extra character for the terminating null GetWindowTextW writes; trimmed afterwards.
    std::wstring title(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(m_window, &title[0], length + 1);
    title.resize(static_cast<size_t>(length));
    return title;
}

void CUIManager::PostDefaultAction(long childId) {
    // Posted rather than done at once, so the action runs later from the message loop instead of
    // inside the screen reader's call.
    if (m_window) PostMessageW(m_window, DefaultActionMessage(), static_cast<WPARAM>(childId), 0);
}

void CUIManager::NeedUpdate() {
    m_needUpdate = true;
    if (m_window) InvalidateRect(m_window, nullptr, FALSE);
}

void CUIManager::Invalidate(const RECT& rect) {
    if (m_window) InvalidateRect(m_window, &rect, FALSE);
}

const TextMeasure& CUIManager::Measure() const { return *m_measure; }

void CUIManager::Relayout() {
    // The flag is cleared first, so a NeedUpdate during layout schedules another pass. Without a
    // window, or when GetClientRect fails, the size from the size attribute is used.
    m_needUpdate = false;
    if (!m_root) return;
    // Laid out in logical pixels, then mapped to the screen's.
    Size logical{m_initSize.cx, m_initSize.cy};
    RECT client;
    if (m_window && GetClientRect(m_window, &client))
        logical = Size{m_scale.ToLogical(client.right - client.left),
                       m_scale.ToLogical(client.bottom - client.top)};
    LayoutNode tree;
    MirrorTree(m_root.get(), tree);
    ArrangeWindow(tree, logical.cx, logical.cy, m_measure.get());
    MapLayout(tree, m_scale);
    TakeRects(m_root.get(), tree);
}

void CUIManager::SetDpi(int dpi) {
    const DpiScale scale(dpi);
    // An unchanged scale does nothing. Otherwise the fonts are remade from the remembered
    // elements; AddFont records each again, and the old handles stay in m_ownedFonts until
    // destruction.
    if (scale == m_scale) return;
    m_scale = scale;
    // The fonts again, in the order the document gave them.
    const std::vector<FontElement> elements = m_fontElements;
    m_fontElements.clear();
    m_fonts.clear();
    const HFONT stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    m_defaultFont = FontEntry{stock, MeasureFontHeight(stock)};
    for (const FontElement& font : elements) AddFont(font);
    m_images.clear();  // prepared for the old scale
    NeedUpdate();
}

void CUIManager::OnDpiChanged(int dpi, const RECT* suggested) {
    // The DPI comes from the message's low word, and the suggested rectangle, when given, is
    // applied in screen pixels.
    SetDpi(dpi);
    if (suggested)
        SetWindowPos(m_window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    ApplyRoundCorner();
    NeedUpdate();
}

void CUIManager::ApplyRoundCorner() {
    // Skipped while minimized and when no corner is set. The region is one pixel larger each way,
    // since CreateRoundRectRgn leaves out its right and bottom edges.
    if (!m_window || IsIconic(m_window) || (m_roundCorner.cx == 0 && m_roundCorner.cy == 0))
        return;
    RECT r;
    GetWindowRect(m_window, &r);
    const Size corner = m_scale.Map(Size{m_roundCorner.cx, m_roundCorner.cy});
    HRGN region = CreateRoundRectRgn(0, 0, r.right - r.left + 1, r.bottom - r.top + 1,
                                     corner.cx, corner.cy);
    SetWindowRgn(m_window, region, TRUE);  // the window owns the region from now on
}

bool CUIManager::InCaption(POINT pt) const {
    if (!m_window) return false;
    RECT client;
    GetClientRect(m_window, &client);
    // The caption's left and right are insets from the client edges, and its top and bottom are
    // offsets from the top. For example, 0,0,0,30 covers the full width and the top 30 logical
    // pixels.
    const Rect caption = m_scale.Map(ToRect(m_caption));
    if (!(pt.x >= client.left + caption.left && pt.x < client.right - caption.right &&
          pt.y >= caption.top && pt.y < caption.bottom))
        return false;
    CControlUI* control = FindAnyControl(pt);
    if (!control) return true;
    // Inside the caption the window drags unless the deepest control under the point does not drag
    // it, so buttons in a title bar still click.
    return control->DragsWindow();
}

void CUIManager::SetHot(CControlUI* control) {
    if (control == m_hot) return;
    CControlUI* old = m_hot;
    m_hot = control;
    if (old) old->Event(UIEventArgs{UIEvent::MouseLeave, m_lastMouse});
    if (control) control->Event(UIEventArgs{UIEvent::MouseEnter, m_lastMouse});
}

void CUIManager::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_window, &ps);
    RECT client;
    GetClientRect(m_window, &client);
    const int width = client.right - client.left, height = client.bottom - client.top;
    // Layout runs at paint time, so any number of NeedUpdate calls cost one layout.
    if (m_needUpdate) Relayout();
    if (width > 0 && height > 0 && m_root) {
        // Everything is drawn into the back buffer first: nothing half drawn reaches the
        // screen. The buffer is kept while the window keeps its size (the animation repaints
        // every 30 ms).
        if (!m_buffer || m_bufferSize.cx != width || m_bufferSize.cy != height) {
            if (m_buffer) DeleteObject(m_buffer);
            m_bufferBits = nullptr;
            m_buffer = CreateArgbBitmap(width, height, &m_bufferBits);
            m_bufferSize = SIZE{width, height};
        }
        if (m_buffer) {
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, m_buffer);
            // A paint that touches the focused control draws all of it, so that its focus mark
            // is drawn whole, over what lies beneath it now.
            RECT painted = ps.rcPaint;
            RECT overlap;
            const bool mark = KeyboardCues() && m_focus && m_focus->ShowsFocusMark() &&
                              IsShown(m_focus) &&
                              IntersectRect(&overlap, &painted, &m_focus->GetPos());
            if (mark) UnionRect(&painted, &painted, &m_focus->GetPos());
            // Only the painted area is refilled and redrawn, and only ps.rcPaint is copied to the
            // screen.
            FillRect(memory, &painted, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            m_root->DoPaint(memory, painted);
            if (mark) PaintFocusMark(painted);
            BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
                   ps.rcPaint.bottom - ps.rcPaint.top, memory, ps.rcPaint.left, ps.rcPaint.top,
                   SRCCOPY);
            SelectObject(memory, old);
            DeleteDC(memory);
        }
    }
    EndPaint(m_window, &ps);
    // "windowinit" is sent once, after the first paint with a tree attached.
    if (!m_painted && m_root) {
        m_painted = true;
        SendNotify(m_root.get(), L"windowinit");
    }
}

void CUIManager::PaintFocusMark(const RECT& painted) {
    if (!m_bufferBits) return;
    // GDI may batch drawing, so the flush must come before the pixels are read directly.
    GdiFlush();  // the controls' drawing is in the pixels
    DrawFocusMark(static_cast<std::uint32_t*>(m_bufferBits), m_bufferSize.cx, m_bufferSize.cy,
                  ToRect(m_focus->FocusMarkArea()), ToRect(painted));
}

bool CUIManager::MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (!m_window) return false;
    if (message == DefaultActionMessage()) {
        const std::vector<CControlUI*> children = CUIAccessible::Children(*this);
        const long id = static_cast<long>(wParam);
        // Child ids are 1-based indexes into the accessible children. Ids out of range, for
        // example from a changed tree, are ignored.
        if (id >= 1 && id <= static_cast<long>(children.size()))
            CUIAccessible::DoDefaultAction(children[static_cast<size_t>(id - 1)]);
        result = 0;
        return true;
    }
    // Cast through short so coordinates left of or above the origin on other monitors stay
    // negative.
    const POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (message) {
    case WM_ERASEBKGND:
        result = 1;
        return true;
    case WM_PAINT:
        Paint();
        result = 0;
        return true;
    case kDpiChangedMessage:
        OnDpiChanged(LOWORD(wParam), reinterpret_cast<const RECT*>(lParam));
        result = 0;
        return true;
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED) {
            ApplyRoundCorner();
            NeedUpdate();
        }
        return false;
    case WM_NCHITTEST: {
        POINT client = pt;
        ScreenToClient(m_window, &client);
        if (InCaption(client)) {
            result = HTCAPTION;
            return true;
        }
        return false;
    }
    case WM_MOUSEMOVE: {
        m_lastMouse = pt;
        if (!m_tracking) {
            TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, m_window, 0};
            m_tracking = TrackMouseEvent(&track) != FALSE;
        }
        CControlUI* control = FindControl(pt);
        // While a control is pushed, only it can be hot: dragging off it removes the highlight,
        // and dragging over others highlights nothing.
        if (m_pushed) control = control == m_pushed ? control : nullptr;
        SetHot(control && control->IsEnabled() ? control : nullptr);
        return false;
    }
    case WM_MOUSELEAVE:
        m_tracking = false;
        // While a button is pushed, capture keeps it hot until the button-up.
        if (!m_pushed) SetHot(nullptr);
        return false;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        m_lastMouse = pt;
        if (KeyboardCues()) {
            InvalidateFocusMark();
            SetKeyboardCues(false);  // the mouse again: no focus marks
        }
        CControlUI* control = FindControl(pt);
        if (!control || !control->IsEnabled()) return false;
        // Capture brings the button-up here even when it happens outside the window.
        SetCapture(m_window);
        m_pushed = control;
        SetFocus(control);
        control->Event(UIEventArgs{UIEvent::ButtonDown, pt, wParam, lParam});
        return false;
    }
    case WM_LBUTTONUP: {
        m_lastMouse = pt;
        CControlUI* pushed = m_pushed;
        m_pushed = nullptr;
        if (GetCapture() == m_window) ReleaseCapture();
        if (pushed) pushed->Event(UIEventArgs{UIEvent::ButtonUp, pt, wParam, lParam});
        return false;
    }
    case WM_KEYDOWN: {
        if (wParam == VK_TAB) {
            // Tab moves forward, and Shift+Tab, with the key state's high bit set, moves back.
            MoveFocus((GetKeyState(VK_SHIFT) & 0x8000) == 0);
            result = 0;
            return true;
        }
        // A held key repeats: it activates once.
        const bool repeat = (lParam & 0x40000000) != 0;
        const bool activates = wParam == VK_SPACE || wParam == VK_RETURN;
        if (m_focus && m_focus->HandlesKey(wParam)) {
            if (!(repeat && activates))
                m_focus->Event(UIEventArgs{UIEvent::Key, m_lastMouse, wParam, lParam});
        } else if (wParam == VK_RETURN && !repeat) {
            PressDefaultButton();
        }
        return false;
    }
    case WM_SETFOCUS:
        // The window has the keyboard again (after a prompt, or switching back to it): the
        // focused control takes it up again (an edit box opens) and screen readers hear of it.
        if (m_focus && !m_takingFocusBack) {
            m_focus->Event(UIEventArgs{UIEvent::SetFocus});
            NotifyAccessible(EVENT_OBJECT_FOCUS, m_focus);
        }
        return false;
    case WM_GETOBJECT:
        if (static_cast<LONG>(lParam) == static_cast<LONG>(OBJID_CLIENT)) {
            // Created on the first request and then reused. The manager holds one reference until
            // DisconnectAccessible releases it.
            if (!m_accessible) m_accessible = new CUIAccessible(*this);
            result = LresultFromObject(IID_IAccessible, wParam, m_accessible);
            return true;
        }
        return false;
    case WM_DESTROY:
        DisconnectAccessible();
        return false;
    case WM_TIMER:
        for (const TimerRecord& t : m_timers) {
            // System ids map back to the control and the caller's own id. A stopped timer's late
            // message is not delivered.
            if (t.systemId == wParam && !t.stopped) {
                t.control->Event(UIEventArgs{UIEvent::Timer, m_lastMouse, t.callerId, lParam});
                result = 0;
                return true;
            }
        }
        return false;
    case WM_COMMAND:
        // From a native child window of a control, which keeps the control in its user data.
        if (lParam) {
            // The user data is trusted as a control pointer whenever it is nonzero.
            auto* control = reinterpret_cast<CControlUI*>(
                GetWindowLongPtrW(reinterpret_cast<HWND>(lParam), GWLP_USERDATA));
            if (control) control->OnNativeCommand(HIWORD(wParam));
        }
        return false;
    default:
        return false;
    }
}

}  // namespace Skin
