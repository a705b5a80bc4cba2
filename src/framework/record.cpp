/*
 * Describes one element type to the host: its category path, which is split into levels and ends
 * in the element name, a tag, a comment, flags, and forwarding of foreign interface queries to
 * four delegate slots. The operating-point list is built at the first query. The static table is
 * used as it is unless it contains sub-element entries, whose points are fetched from the named
 * records and appended. The build runs outside a lock and is published once with acquire and
 * release ordering, while a per-thread chain of frames refuses a record that asks for its own list
 * while building it. KOpPntRegister copies its name only when its flags say it owns the name.
 */
#include "framework/record.h"

#include <cwchar>
#include <string_view>
#include <vector>

#include "foundation/comptr.h"

namespace qvn {

namespace {

// Unused category levels point here, so no level text is ever null.
const wchar_t kEmptyText[] = L"";

constexpr GUID kDelegate1Ids[] = {
    MakeGuid(0xEE4D05A5, 0x7BED, 0x11D2, 0x9CDA00A0C982B3B6ull),
    MakeGuid(0xFD91D0BF, 0x23B3, 0x4BAB, 0xB91D11FB0FE1D7CDull),
    MakeGuid(0x7587AC21, 0x5F3A, 0x4F5D, 0x802DBABD3B195223ull),
    MakeGuid(0x83B92349, 0xEA3C, 0x4514, 0xA0BD6EE08B1F7C6Cull),
    MakeGuid(0xB6D54A63, 0xF253, 0x4029, 0xBB266464926EB667ull),
};
constexpr GUID kDelegate2Id = MakeGuid(0x7587AC22, 0x5F3A, 0x4F5D, 0x802DBABD3B195223ull);
constexpr GUID kDelegate4Id = MakeGuid(0x1AD9E58C, 0x0FA7, 0x416E, 0x977874C196954A02ull);

// Which delegate (0 to 3) answers an identifier, or -1.
int DelegateFor(REFIID riid)
{
    // Delegate 0 answers several identifiers; delegates 1 to 3 answer one each.
    for (const GUID& id : kDelegate1Ids)
        if (riid == id) return 0;
    if (riid == kDelegate2Id) return 1;
    if (riid == kIID_IKElementDelegate) return 2;
    if (riid == kDelegate4Id) return 3;
    return -1;
}

// Compares this record's levels with another's, first difference deciding: <0, 0 or >0.
int CompareCategories(const wchar_t* const* levels, IKElementRecord* other)
{
    // Every level up to kMaxCategoryDepth is compared, and missing levels on both sides compare as
    // empty. For example, "A\B" comes before "A\C", and "A" comes before "A\B".
    for (int level = 0; level < kMaxCategoryDepth; ++level) {
        const wchar_t* theirs = nullptr;
        other->GetCategory(level, &theirs);
        // The other record may give a null level, which is treated as empty.
        const int c = std::wstring_view(levels[level]).compare(theirs ? theirs : kEmptyText);
        if (c != 0) return c;
    }
    return 0;
}

}  // namespace


// KOpPntRegister

const wchar_t* KOpPntRegister::CopyName(const wchar_t* text)
{
    // The copy includes the terminator and is freed with delete[] by FreeName.
    if (!text) return nullptr;
    const size_t n = std::wcslen(text) + 1;
    wchar_t* copy = new wchar_t[n];
    std::wmemcpy(copy, text, n);
    return copy;
}

void KOpPntRegister::FreeName()
{
    // A name that is not owned, such as a static literal from a table, is only forgotten, not
    // freed.
    if (flags & kOpPointOwnsName) delete[] name;
    name = nullptr;
}

// Only an owned name is duplicated, so each copy frees its own text and the copies never share one
// allocation.
KOpPntRegister::KOpPntRegister(const KOpPntRegister& other)
    : name(other.flags & kOpPointOwnsName ? CopyName(other.name) : other.name), value(other.value), flags(other.flags)
{
}

KOpPntRegister& KOpPntRegister::operator=(const KOpPntRegister& other)
{
    if (this == &other) return *this;
    // The copy is made before the old name is freed, so a failing allocation leaves the object as
    // it was.
    const wchar_t* copy = other.flags & kOpPointOwnsName ? CopyName(other.name) : other.name;
    FreeName();
    name = copy;
    value = other.value;
    flags = other.flags;
    return *this;
}

KOpPntRegister::~KOpPntRegister() { FreeName(); }

void KOpPntRegister::SetName(const wchar_t* text)
{
    // Copying first also allows a call with the record's own current name.
    const wchar_t* copy = CopyName(text);
    FreeName();
    name = copy;
    flags |= kOpPointOwnsName;
}

// KElementRecord

KElementRecord::KElementRecord(const wchar_t* categoryPath, int32_t auxKind, int32_t elementFlags,
                               const wchar_t* comment)
    : m_AuxKind(auxKind), m_ElementFlags(elementFlags)
{
    // A null path leaves zero levels, all of them empty, and the name "Name_Not_Found".
    // GetCategoryDepth then answers -1.
    if (categoryPath) {
        const size_t n = std::wcslen(categoryPath);
        m_PathCopy.reset(new wchar_t[n + 1]);
        std::wmemcpy(m_PathCopy.get(), categoryPath, n + 1);
        m_numb_categories = 1;
        m_Levels[0] = m_PathCopy.get();
        // Backslashes become terminators in the private copy. For example, "Lib\Group\Elem" gives
        // the levels "Lib", "Group" and "Elem", 3 categories, and the element name "Elem".
        for (size_t i = 0; i < n; ++i) {
            if (m_PathCopy[i] != L'\\') continue;
            m_PathCopy[i] = 0;
            // The separator has already been cleared, so when the check fails, the last level ends
            // there and the rest of the path is dropped.
            if (!DebugCheck(m_numb_categories < kMaxCategoryDepth, sites::kRecordMaxCategories)) break;
            m_Levels[m_numb_categories++] = &m_PathCopy[i + 1];
        }
    }
    for (int level = m_numb_categories; level < kMaxCategoryDepth; ++level) m_Levels[level] = kEmptyText;
    m_ElementName = m_numb_categories > 0 ? m_Levels[m_numb_categories - 1] : L"Name_Not_Found";
    if (comment) m_Comment = comment;
    // Only reported; a longer name is still kept.
    Check(m_ElementName.size() < 64, sites::kRecordNameLength);
}

KElementRecord::~KElementRecord()
{
    m_OpPoints = nullptr;
    for (IUnknown*& d : m_Delegates) d = nullptr;
}

HRESULT QVN_STDCALL KElementRecord::QueryInterface(REFIID riid, void** out)
{
    return GuardedCall([&]() -> HRESULT {
        if (!Check(out != nullptr, sites::kRecordQueryOut)) return E_POINTER;
        if (riid == kIID_IKElementRecord || riid == kIID_IUnknown || riid == kIID_IKElementRecord2 ||
            riid == kIID_IKElementRecord3) {
            *out = static_cast<IKElementRecord3*>(this);
            return S_OK;
        }
        // Foreign identifiers go to the matching delegate's own QueryInterface. An empty slot
        // gives E_NOINTERFACE with a null out-value.
        const int d = DelegateFor(riid);
        if (d >= 0 && m_Delegates[d]) return m_Delegates[d]->QueryInterface(riid, out);
        *out = nullptr;
        return E_NOINTERFACE;
    });
}

HRESULT QVN_STDCALL KElementRecord::GetName(const wchar_t** out) { return PutOut(out, m_ElementName.c_str()); }

HRESULT QVN_STDCALL KElementRecord::GetCategory(int32_t levelZB, const wchar_t** out)
{
    if (!out) return E_POINTER;
    return GuardedCall([&]() -> HRESULT {
        // An index outside the range is refused with E_INVALIDARG; *out is written only for a
        // valid level.
        if (!Check(levelZB >= 0 && levelZB < kMaxCategoryDepth, sites::kRecordCategoryLevel)) return E_INVALIDARG;
        *out = m_Levels[levelZB];
        return S_OK;
    });
}

HRESULT QVN_STDCALL KElementRecord::GetCategoryDepth(int32_t* out) { return PutOut(out, m_numb_categories - 1); }

HRESULT QVN_STDCALL KElementRecord::IsSameCategory(IKElementRecord* other)
{
    if (!other) return E_POINTER;
    // S_OK means every level is equal; S_FALSE means they differ.
    return GuardedCall([&] { return CompareCategories(m_Levels, other) == 0 ? S_OK : S_FALSE; });
}

HRESULT QVN_STDCALL KElementRecord::IsCategoryBefore(IKElementRecord* other)
{
    if (!other) return E_POINTER;
    return GuardedCall([&] { return CompareCategories(m_Levels, other) < 0 ? S_OK : S_FALSE; });
}

HRESULT QVN_STDCALL KElementRecord::GetAuxKind(int32_t* out) { return PutOut(out, m_AuxKind); }

HRESULT QVN_STDCALL KElementRecord::GetElementFlags(int32_t* out) { return PutOut(out, m_ElementFlags); }

HRESULT QVN_STDCALL KElementRecord::SetName(const wchar_t* name)
{
    if (!name) return E_POINTER;
    try {
        m_ElementName = name;
    } catch (...) {
        return CaughtHResult();
    }
    // As in the constructor, an overlong name is reported but kept.
    Check(m_ElementName.size() < 64, sites::kRecordSetNameLength);
    return S_OK;
}

HRESULT QVN_STDCALL KElementRecord::GetTag(const wchar_t** out) { return PutOut(out, m_Tag.c_str()); }

HRESULT QVN_STDCALL KElementRecord::SetTag(const wchar_t* tag)
{
    if (!tag) return E_POINTER;
    try {
        m_Tag = tag;
    } catch (...) {
        return CaughtHResult();
    }
    return S_OK;
}

HRESULT QVN_STDCALL KElementRecord::GetDelegateObject(IUnknown** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    // Slot 2 is the one DelegateFor gives to kIID_IKElementDelegate. Without it, or when the query
    // fails, the answer is S_OK with a null object.
    if (!m_Delegates[2]) return S_OK;
    return GuardedCall([&]() -> HRESULT {
        KComQIPtr<IKElementDelegate, kIID_IKElementDelegate> source(m_Delegates[2]);
        if (!source) return S_OK;
        return source->GetDelegateObject(out);
    });
}

HRESULT QVN_STDCALL KElementRecord::GetComment(const wchar_t** out) { return PutOut(out, m_Comment.c_str()); }

namespace {
// The records whose lists this thread is building, innermost first.
struct BuildingFrame {
    // Each frame lives on the stack of the BuildOpPoints call that pushed it.
    const KElementRecord* record;
    const BuildingFrame* outer;
};
thread_local const BuildingFrame* t_Building = nullptr;
}  // namespace

bool KElementRecord::BuildOpPoints()
{
    // Fast path once built; the acquire pairs with the release store below, so the published list
    // and count are seen complete.
    if (m_OpPointsBuilt.load(std::memory_order_acquire)) return true;
    // A record already being built on this thread gives false. OpPointsReady turns that into
    // E_FAIL, so a sub-element cycle ends instead of recursing.
    for (const BuildingFrame* f = t_Building; f; f = f->outer)
        if (f->record == this) return false;
    // Built without the lock: building calls the host and other records, which may ask this
    // one in turn, from this thread or another.
    OpPointList list;
    {
        const BuildingFrame frame{this, t_Building};
        t_Building = &frame;
        try {
            list = ExpandOpPoints();
        } catch (...) {
            // The frame must be popped on every exit; otherwise this thread's chain would point at
            // a dead stack frame.
            t_Building = frame.outer;
            throw;
        }
        t_Building = frame.outer;
    }
    std::lock_guard<std::mutex> lock(m_OpPointsLock);
    // When two threads build at once, the later one drops its own list when it goes out of scope
    // and keeps the published one.
    if (m_OpPointsBuilt.load(std::memory_order_relaxed)) return true;  // another thread was first
    m_OwnedOpPoints = std::move(list.owned);
    m_OpPoints = list.points;
    m_numb_op_points = list.count;
    m_OpPointsBuilt.store(true, std::memory_order_release);
    return true;
}

KElementRecord::OpPointList KElementRecord::ExpandOpPoints()
{
    const KOpPntRegister* table = GetOpPointTable();
    std::vector<KOpPntRegister> expanded;
    int32_t n = 0;
    int32_t subElements = 0;
    OpPointList result;
    // The table ends at the first entry with a null name. n counts every entry before it,
    // sub-element entries included.
    for (; table && table[n].name; ++n) {
        const KOpPntRegister& entry = table[n];
        if (!(entry.flags & kOpPointSubElement)) continue;
        ++subElements;
        const std::wstring_view full(entry.name);
        // An entry "Q1^Elem" names the record "Elem" and the prefix "Q1"; without a caret, the
        // whole name is the record name.
        const size_t caret = full.find(L'^');
        const std::wstring element(caret == std::wstring_view::npos ? full : full.substr(caret + 1));

        IKElementRecord* found = nullptr;
        // A missing record or one without IKElementRecord3 adds nothing, but its entry still stays
        // in the list.
        GetEleRecord(element.c_str(), &found);
        if (!found) continue;
        KComQIPtr<IKElementRecord3, kIID_IKElementRecord3> sub(found);
        if (!sub) continue;
        int32_t k = 0;
        // k stays 0 when the sub-record refuses, for example because it is being built further up
        // this thread.
        sub->GetNumbOpPoints(&k);
        for (int32_t i = 0; i < k; ++i) {
            // A sub-record that leaves an out-value unwritten gives an empty name, 0 and 0.
            const wchar_t* pointName = kEmptyText;
            int32_t value = 0;
            int32_t pointFlags = 0;
            sub->GetOpPointName(i, &pointName);
            sub->GetOpPointValue(i, &value);
            sub->GetOpPointFlags(i, &pointFlags);
            if (!pointName) pointName = kEmptyText;
            // Each point is marked kOpPointFromSubRecord. With a prefix it is renamed to an owned
            // copy, so point "Vb" of "Q1^Elem" becomes "Q1.Vb".
            KOpPntRegister point(pointName, value, static_cast<uint32_t>(pointFlags) | kOpPointFromSubRecord);
            if (caret != std::wstring_view::npos) {
                std::wstring prefixed(full.substr(0, caret));
                prefixed += L'.';
                prefixed += pointName;
                point.SetName(prefixed.c_str());
            }
            expanded.push_back(point);
        }
    }
    result.count = n;
    // The static table is used unchanged only when it has no sub-element entries. Once any exist,
    // it is copied even if nothing could be expanded.
    if (subElements == 0) {
        result.points = table;
        return result;
    }
    // For example, 3 table entries, one of which expands to 2 points, give 5 entries: the table's
    // entries first, then the expanded points. The owned array has no terminator, so readers must
    // rely on the count.
    const size_t total = static_cast<size_t>(n) + expanded.size();
    result.owned.reset(new KOpPntRegister[total]);
    for (int32_t i = 0; i < n; ++i) result.owned[i] = table[i];
    for (size_t i = 0; i < expanded.size(); ++i) result.owned[n + i] = expanded[i];
    result.points = result.owned.get();
    result.count = static_cast<int32_t>(total);
    return result;
}

void KElementRecord::ReleaseOpPoints(const KOpPntRegister* staticTable)
{
    // Only an owned array is freed; a static table is never deleted here.
    if (m_OpPoints && m_OpPoints != staticTable) m_OwnedOpPoints.reset();
    m_OpPoints = nullptr;
}

HRESULT KElementRecord::OpPointsReady(int32_t indexZB, const CheckSite* site)
{
    // The build and the index check can both throw (a sub-record, the host's report).
    return GuardedCall([&]() -> HRESULT {
        if (!BuildOpPoints()) return E_FAIL;  // asked again while it is built
        // A null site skips the index check, which GetNumbOpPoints uses.
        if (site && !Check(indexZB >= 0 && indexZB < m_numb_op_points, *site)) return E_INVALIDARG;
        return S_OK;
    });
}

HRESULT QVN_STDCALL KElementRecord::GetNumbOpPoints(int32_t* out)
{
    if (!out) return E_POINTER;
    const HRESULT hr = OpPointsReady(0, nullptr);
    // The out-value is written only on success.
    if (SUCCEEDED(hr)) *out = m_numb_op_points;
    return hr;
}

HRESULT QVN_STDCALL KElementRecord::GetOpPointName(int32_t indexZB, const wchar_t** out)
{
    if (!out) return E_POINTER;
    const HRESULT hr = OpPointsReady(indexZB, &sites::kRecordOpPointName);
    if (SUCCEEDED(hr)) *out = m_OpPoints[indexZB].name;
    return hr;
}

HRESULT QVN_STDCALL KElementRecord::GetOpPointValue(int32_t indexZB, int32_t* out)
{
    if (!out) return E_POINTER;
    const HRESULT hr = OpPointsReady(indexZB, &sites::kRecordOpPointValue);
    if (SUCCEEDED(hr)) *out = m_OpPoints[indexZB].value;
    return hr;
}

HRESULT QVN_STDCALL KElementRecord::GetOpPointFlags(int32_t indexZB, int32_t* out)
{
    if (!out) return E_POINTER;
    const HRESULT hr = OpPointsReady(indexZB, &sites::kRecordOpPointFlags);
    if (SUCCEEDED(hr)) *out = static_cast<int32_t>(m_OpPoints[indexZB].flags);
    return hr;
}

}  // namespace qvn
