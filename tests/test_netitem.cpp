// Netlist parameters, nodes, the library's items and the builder that copies host items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "netitems.h"
#include "netlist/itembuilder.h"
#include "netlist/vardata.h"
#include "qvn/paramdef.h"
#include "qvn/params.h"
#include "standin.h"
#include "units_object.h"

namespace {

using qvn::KNetlistItem;
using qvn::KNetlistItemData;
using qvn::KNodeVal;

// Every test inspects m_Host.Asserts(), which collects the reports of failed checks.
class NetItemTest : public ::testing::Test {
protected:
    standin::Host m_Host;  // receives the failed checks
};

// An interface value gives its parameter extended data that refers to the host's object. Copies
// get their own extended data, and self-assignment keeps what is already there.
TEST_F(NetItemTest, ParameterCarriesAndClonesItsInterface)
{
    standin::HostUnknown unknown;
    KVarData value;
    value.SetType(KVarData::kInterface);
    KVarParam plain("P", KVarData(1.0));
    EXTENDEDDATA* none = nullptr;
    // A real value has no extended data, so the pointer stays null.
    plain.GetExtendedData(&none);
    EXPECT_EQ(none, nullptr);

    // An interface value built from the host's pointer.
    struct Holder : KVarData {
        // A derived type can set the interface payload directly.
        explicit Holder(IUnknown* u)
        {
            SetType(kInterface);
            InterfacePayload() = u;
        }
    } holder(&unknown);
    KVarParam p("I", holder);
    EXTENDEDDATA* ext = nullptr;
    p.GetExtendedData(&ext);
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->m_kind, 32);
    EXPECT_EQ(static_cast<IUnknownExtData*>(ext)->GetUnknown(), &unknown);
    {
        KVarParam copy(p);
        EXTENDEDDATA* other = nullptr;
        copy.GetExtendedData(&other);
        // The copy holds a separate extended block that refers to the same host object.
        EXPECT_NE(other, ext);
        EXPECT_EQ(static_cast<IUnknownExtData*>(other)->GetUnknown(), &unknown);
        // Assigning a plain parameter drops the copy's extended data.
        copy = plain;
        copy.GetExtendedData(&other);
        EXPECT_EQ(other, nullptr);
    }
    p = p;
    EXTENDEDDATA* same = nullptr;
    p.GetExtendedData(&same);
    EXPECT_EQ(same, ext);
    // Once the copy is gone the host object is back at one reference, so the extended data
    // balances its references.
    EXPECT_EQ(unknown.References(), 1u);

    const KVarParam empty;
    int32_t type = 0;
    const_cast<KVarParam&>(empty).GetValueType(&type);
    EXPECT_EQ(type, 4);
    KVarParam invalid("X", KInvalidVarData());
    invalid.GetValueType(&type);
    EXPECT_EQ(type, 1);  // the type code without the invalid mark
}

TEST_F(NetItemTest, NodesCopyTheirNames)
{
    KNodeVal named("");
    // An empty name still reports length 1.
    EXPECT_EQ(named.NameLength(), 1);
    KNodeVal copy(named);
    // The copy owns a separate name buffer.
    EXPECT_NE(copy.GetName(), named.GetName());
    named = KNodeVal(7, 3);
    EXPECT_EQ(named.GetKind(), 1);
    EXPECT_EQ(named.GetNumber(), 7);
    EXPECT_EQ(named.GetData(), 3);
}

// Reports of a new item, reads outside its lists, and the references taken by AddRef and
// QueryInterface.
TEST_F(NetItemTest, NewItemReportsItsDefaults)
{
    auto* item = new KNetlistItemData(1);
    int32_t v = 0;
    item->GetDescriptor(&v);
    EXPECT_EQ(v, 0x201);
    item->GetItemFlags2(&v);
    EXPECT_EQ(v, 0x200);
    // The count goes from 1 after new to 2 here and to 3 after QueryInterface. That is why there
    // are three Release calls at the end.
    EXPECT_EQ(item->AddRef(), 2u);
    void* out = nullptr;
    // A zero GUID is answered with the item itself.
    EXPECT_EQ(item->QueryInterface(GUID{}, &out), S_OK);
    EXPECT_EQ(out, static_cast<IKNetlistItem*>(item));
    item->SetNodeCount(1);
    item->SetNode(0, KNodeVal("n"));
    // A node given only a name has no number, so S_FALSE comes back with -1.
    EXPECT_EQ(item->GetNodeNumber(0, &v), S_FALSE);
    EXPECT_EQ(v, -1);
    v = 5;
    // A failed read leaves the out value untouched (still 5).
    EXPECT_EQ(item->GetNodeData(0, 2, &v), S_FALSE);
    EXPECT_EQ(v, 5);
    IKNetlistParam* p = nullptr;
    EXPECT_EQ(item->GetParam(0, &p), E_FAIL);
    item->AddChild(nullptr);
    IKNetlistItem* child = reinterpret_cast<IKNetlistItem*>(1);
    // After AddChild(nullptr), index 0 still gives E_FAIL, and the out pointer is cleared.
    EXPECT_EQ(item->GetChild(0, &child), E_FAIL);
    EXPECT_EQ(child, nullptr);
    item->SetDefinitionName(nullptr);
    const char* name = nullptr;
    item->GetDefinitionName(&name);
    EXPECT_STREQ(name, "");
    // Out of range: reported, and nothing read outside the list.
    EXPECT_EQ(item->GetNodeNumber(3, &v), S_FALSE);
    // A large count is reported and applied; a negative one is reported and refused.
    item->SetNodeCount(10000);
    EXPECT_EQ(item->NodeCount(), 10000);
    item->SetNodeCount(-1);
    EXPECT_EQ(item->NodeCount(), 10000);
    // Three reports: the read at index 3, the count of 10000 (applied), and the count of -1
    // (refused).
    ASSERT_EQ(m_Host.Asserts().size(), 3u);
    EXPECT_EQ(m_Host.Asserts()[1].text, "size>=0 && size<10000");
    EXPECT_EQ(m_Host.Asserts()[1].line, 314);
    EXPECT_EQ(m_Host.Asserts()[2].text, "size>=0 && size<10000");
    item->Release();
    item->Release();
    item->Release();
}

TEST_F(NetItemTest, ItemCopiesItsListsAndReplacesChildren)
{
    auto* item = new KNetlistItemData(1);
    auto* child = new KNetlistItemData(2);
    item->AddParam("A", KVarData(1), false);
    item->AddParam("B", KVarData(2), true);
    item->AddAttached(child, true);
    // AddAttached takes two references to the child on top of the test's one.
    EXPECT_EQ(child->RefCount(), 3u);
    auto* copy = new KNetlistItemData(0);
    // CopyFrom gives the copy its own references to the child, taking the count from 3 to 5, and
    // it keeps each parameter's flags.
    EXPECT_EQ(copy->CopyFrom(*item), 1);
    EXPECT_EQ(copy->ParamCount(), 2);
    EXPECT_EQ(copy->Params()[1].Flags(), KVarParam::kMarkFlag);
    EXPECT_EQ(child->RefCount(), 5u);
    EXPECT_EQ(copy->ReplaceChild(0, nullptr), S_OK);
    // The copy has one child, so index 1 is refused.
    EXPECT_EQ(copy->ReplaceChild(1, nullptr), E_FAIL);
    // Removing index 0 brings B to index 0, which the next lines rely on.
    copy->RemoveParam(0);
    copy->SetParamValueByName("B", KVarData(7));
    EXPECT_TRUE(copy->Params()[0].Value() == 7);
    copy->Release();
    item->Release();
    // Releasing both items gives back all four references they held on the child.
    EXPECT_EQ(child->RefCount(), 1u);
    child->Release();
}

TEST_F(NetItemTest, BuilderCopiesAHostItem)
{
    auto* child = new standin::HostNetlistItem("SUB", "C1", 2);
    child->Node(5).Param("K", KVarData(1));
    auto* source = new standin::HostNetlistItem("DEF", "U1");
    // Two nodes, three parameters, a child and extended data are all expected in the copy made
    // with kCopyAll.
    source->Node(3).Node(4).Param("A", KVarData(1.0)).Param("b", KVarData("txt")).Param("C", KVarData(2));
    source->Child(child);
    child->Release();  // the parent holds it now
    standin::HostUnknown extended;
    source->Extended(&extended);
    {
        KNetlistItem w(source, qvn::kCopyAll);
        EXPECT_STREQ(w.GetDefinitionName(), "DEF");
        EXPECT_STREQ(w.GetId(), "U1");
        ASSERT_EQ(w.GetNodeCount(), 2);
        EXPECT_EQ(w.GetNode(1).GetNumber(), 4);
        EXPECT_EQ(w.GetNode(1).GetData(), 1);
        ASSERT_EQ(w.GetParamCount(), 3);
        EXPECT_STREQ(w.GetParamAt(1).Name(), "b");
        EXPECT_EQ(w.GetItemType(), 1);
        ASSERT_EQ(w.SubItemCount(), 1);
        EXPECT_EQ(w.GetSubItem(0).GetParamCount(), 1);
        // Three references: the test's own, the source's and the copy's.
        EXPECT_EQ(extended.References(), 3u);  // the copy holds its own beside the source's
        KNetlistItem upper(source, qvn::kCopyParams | qvn::kUpperNames | qvn::kUpperTextValues);
        EXPECT_STREQ(upper.GetParamAt(1).Name(), "B");
        EXPECT_TRUE(upper.GetParamAt(1).Value() == "TXT");
        KNetlistItem lower(source, qvn::kCopyParams | qvn::kLowerNames);
        EXPECT_STREQ(lower.GetParamAt(0).Name(), "a");
        // With both case flags set, the name comes back as lower-case b, so upper-casing does not
        // win.
        KNetlistItem both(source, qvn::kCopyParams | qvn::kUpperNames | qvn::kLowerNames);
        EXPECT_STREQ(both.GetParamAt(1).Name(), "b");
    }
    // Leaving the scope releases the copy's reference and leaves the test's and the source's.
    EXPECT_EQ(extended.References(), 2u);
    // Built with false as its last argument. Its type of 4 must survive a full copy.
    auto* old = new standin::HostNetlistItem("OLD", "", 4, false);
    {
        KNetlistItem w(old, qvn::kCopyAll);
        EXPECT_EQ(w.GetItemType(), 4);
    }
    old->Release();
    source->Release();
}

TEST_F(NetItemTest, TakeParamMovesTheLastIntoItsPlace)
{
    KNetlistItem w(1);
    w.AddParam("A", KVarData(1));
    w.AddParam("B", KVarData(2));
    w.AddParam("C", KVarData(3));
    // Taking A moves the last parameter, C, into slot 0.
    EXPECT_TRUE(w.TakeParam("A") == 1);
    EXPECT_EQ(w.FindParamIndex("C"), 0);
    EXPECT_EQ(w.FindParamIndex("B"), 1);
    EXPECT_EQ(w.FindParamIndex("A"), -1);
    EXPECT_TRUE(w.TakeParam("B") == 2);
    EXPECT_EQ(w.FindParamIndex("C"), 0);
    // Taking a name that is absent gives an invalid value and changes nothing.
    EXPECT_FALSE(w.TakeParam("ID").IsValid());
    EXPECT_EQ(w.GetParamCount(), 1);
    // AddParam returns the new count, here 2, and the nameless parameter lands at index 1.
    EXPECT_EQ(w.AddParam("", KVarData("IGNOREBUILTINETPARAMS")), 2);
    EXPECT_EQ(w.FindParamIndex(""), 1);
    // An invalid value is not added, and 0 is returned.
    EXPECT_EQ(w.AddParam("Z", KInvalidVarData()), 0);
    EXPECT_FALSE(w.GetParamValue("nothing").IsValid());
}

TEST_F(NetItemTest, DuplicateNamesFindTheFirstAndSurviveRemoval)
{
    KNetlistItem w(1);
    w.AddParam("X", KVarData(1));
    w.AddParam("Y", KVarData(2));
    w.AddParam("X", KVarData(3));
    EXPECT_EQ(w.FindParamIndex("X"), 0);
    // The first X, at 0, is taken and the last X (value 3) moves into its slot. A lookup of X
    // still finds slot 0.
    w.TakeParam("X");
    EXPECT_EQ(w.GetParamCount(), 2);
    EXPECT_EQ(w.FindParamIndex("X"), 0);
    EXPECT_TRUE(w.GetParamValue("X") == 3);
}

TEST_F(NetItemTest, MergeAppendsTheModelsParametersAndKeepsTheFirstType)
{
    auto* first = new standin::HostNetlistItem("INST", "U1", 1);
    first->Param("A", KVarData(1));
    auto* second = new standin::HostNetlistItem("MODEL", "", 2);
    second->Param("A", KVarData(9)).Param("B", KVarData(2));
    IKNetlistItem* merged = nullptr;
    ASSERT_EQ(qvn::MergeItems(first, second, &merged), S_OK);
    int32_t n = 0, type = 0;
    merged->GetParamCount(&n);
    merged->GetType(&type);
    // The count is 3 because both items' A parameters are kept. The type comes from the first item
    // and the definition name from the second.
    EXPECT_EQ(n, 3);
    EXPECT_EQ(type, 1);
    const char* name = nullptr;
    merged->GetDefinitionName(&name);
    EXPECT_STREQ(name, "MODEL");
    EXPECT_EQ(merged->Release(), 0u);
    auto* nameless = new standin::HostNetlistItem("", "");
    // An empty definition name in the second item is taken as well.
    ASSERT_EQ(qvn::MergeItems(first, nameless, &merged), S_OK);
    merged->GetDefinitionName(&name);
    EXPECT_STREQ(name, "");
    merged->Release();
    nameless->Release();
    first->Release();
    second->Release();
}

TEST_F(NetItemTest, AChildThatIsItsOwnAncestorIsNotCopiedForEver)
{
    auto* a = new standin::HostNetlistItem("A", "a");
    auto* b = new standin::HostNetlistItem("B", "b");
    a->Child(b);
    b->Child(a);  // a cycle: neither is ever freed by the other
    {
        KNetlistItem w(a, qvn::kCopyAll);
        ASSERT_EQ(w.SubItemCount(), 1);
        // The copy goes from a down to b and stops there, rather than following b back to a.
        EXPECT_EQ(w.GetSubItem(0).SubItemCount(), 0);
    }
    // The copy gave back every reference it took.
    EXPECT_EQ(a->References(), 2u);
    EXPECT_EQ(b->References(), 2u);
    // Breaking the cycle lets the two releases free both items.
    b->DropChildren();
    a->Release();
    b->Release();
}

// The index answers, for every name, the first parameter of that name in the list.
void ExpectIndexMatchesList(KNetlistItem& w)
{
    for (int32_t i = 0; i < w.GetParamCount(); ++i) {
        const std::string name = w.GetParamAt(i).Name();
        int32_t first = 0;
        while (name != w.GetParamAt(first).Name()) ++first;
        EXPECT_EQ(w.FindParamIndex(name.c_str()), first) << name << " at " << i;
    }
}

TEST_F(NetItemTest, SwapsAndTakesKeepTheIndexOfSharedNamesRight)
{
    KNetlistItem w(1);
    const char* names[] = {"X", "Y", "X", "Z", "X", "Y", "W"};
    int value = 0;
    for (const char* n : names) w.AddParam(n, KVarData(value++));
    ExpectIndexMatchesList(w);
    // After this swap the list is W,Y,X,Z,X,Y,X.
    w.SwapParams(0, 6);  // W first, an X last
    ExpectIndexMatchesList(w);
    w.SwapParams(2, 4);  // two of one name
    ExpectIndexMatchesList(w);
    w.SwapParams(3, 3);
    ExpectIndexMatchesList(w);
    // The first X is at index 2, and only that one is renamed to V. That is why X is taken twice
    // below and V once.
    EXPECT_EQ(w.RenameParam("X", "V"), 2);
    ExpectIndexMatchesList(w);
    for (const char* n : {"X", "Y", "X", "V", "Y", "Z", "W"}) {
        EXPECT_TRUE(w.TakeParam(n).IsValid()) << n;
        ExpectIndexMatchesList(w);
    }
    EXPECT_EQ(w.GetParamCount(), 0);
    EXPECT_FALSE(w.TakeParam("X").IsValid());
    EXPECT_TRUE(m_Host.Asserts().empty());
}

enum class Given { Set, UnsetReal, UnsetInteger, EmptyText, Invalid };

struct Listed {
    const char* name;
    Given value;
};

// A set value is the parameter's own position in the list, so each tells where it came from.
KVarData ValueAt(const Listed& p, int32_t position)
{
    switch (p.value) {
    case Given::UnsetReal: return KVarData(1.7976931348623157e308);
    case Given::UnsetInteger: return KVarData(2147483647);
    case Given::EmptyText: return KVarData("");
    case Given::Invalid: return KVarData(true);
    default: return KVarData(static_cast<double>(position));
    }
}

struct RebuildCase {
    const char* label;
    std::vector<Listed> params;
    // Each dropped parameter is replaced by the current last one, which is checked again before
    // moving on. For [N,A,B,S], N goes, S moves in and goes too, then B moves in, so the result is
    // {2,1}.
    std::vector<int32_t> kept;  // positions in params of what stays, in the list's new order
};

void PrintTo(const RebuildCase& c, std::ostream* out) { *out << c.label; }

class RebuildIndex : public NetItemTest, public ::testing::WithParamInterface<RebuildCase> {};

// The rebuild drops unset and invalid values, returns how many it dropped, and leaves an index
// that agrees with the list.
TEST_P(RebuildIndex, DropsUnsetAndInvalidParametersAndKeepsEveryOtherOnce)
{
    const RebuildCase& c = GetParam();
    const auto fill = [&](KNetlistItemData& item) {
        for (size_t i = 0; i < c.params.size(); ++i)
            item.AddParam(c.params[i].name, ValueAt(c.params[i], static_cast<int32_t>(i)), false);
    };
    const auto expectKept = [&](KNetlistItem& w) {
        ASSERT_EQ(w.GetParamCount(), static_cast<int32_t>(c.kept.size()));
        for (size_t j = 0; j < c.kept.size(); ++j) {
            EXPECT_STREQ(w.GetParamAt(static_cast<int32_t>(j)).Name(), c.params[c.kept[j]].name) << j;
            EXPECT_TRUE(w.GetParamAt(static_cast<int32_t>(j)).Value() == static_cast<double>(c.kept[j])) << j;
        }
        ExpectIndexMatchesList(w);
        for (const Listed& p : c.params) {
            if (p.value == Given::Set) continue;
            EXPECT_EQ(w.FindParamIndex(p.name), -1) << p.name;
        }
    };
    const int32_t dropped = static_cast<int32_t>(c.params.size() - c.kept.size());

    KNetlistItem w(1);
    // The raw data is filled behind the wrapper's back, so the rebuild is what builds the index.
    fill(*w.GetNetlistData());
    EXPECT_EQ(w.RebuildParamIndex(), dropped);
    expectKept(w);
    // The index goes with the list: each survivor is taken by name, and nothing is left.
    for (size_t j = 0; j < c.kept.size(); ++j) EXPECT_TRUE(w.TakeParam(c.params[c.kept[j]].name).IsValid());
    EXPECT_EQ(w.GetParamCount(), 0);

    // The same through the wrapper of an item taken over whole.
    auto* item = new KNetlistItemData(1);
    fill(*item);
    {
        KNetlistItem taken(item);
        expectKept(taken);
        EXPECT_EQ(taken.RebuildParamIndex(), 0);
    }
    // The count reaches zero, so the wrapper gave back whatever reference it took.
    EXPECT_EQ(item->Release(), 0u);
    EXPECT_TRUE(m_Host.Asserts().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RebuildIndex,
    ::testing::Values(
        RebuildCase{"NothingToDrop", {{"A", Given::Set}, {"B", Given::Set}}, {0, 1}},
        RebuildCase{"UnsetRealFirst", {{"U", Given::UnsetReal}, {"A", Given::Set}, {"B", Given::Set}}, {2, 1}},
        RebuildCase{"InvalidInTheMiddle",
                    {{"A", Given::Set}, {"I", Given::Invalid}, {"B", Given::Set}, {"C", Given::Set}},
                    {0, 3, 2}},
        RebuildCase{"EmptyTextLast", {{"A", Given::Set}, {"B", Given::Set}, {"S", Given::EmptyText}}, {0, 1}},
        RebuildCase{"UnsetIntegerReplacedByAnUnsetLast",
                    {{"N", Given::UnsetInteger}, {"A", Given::Set}, {"B", Given::Set}, {"S", Given::EmptyText}},
                    {2, 1}},
        RebuildCase{"FirstMiddleAndLast",
                    {{"U", Given::UnsetReal},
                     {"A", Given::Set},
                     {"I", Given::Invalid},
                     {"B", Given::Set},
                     {"C", Given::Set},
                     {"S", Given::EmptyText}},
                    {4, 1, 3}},
        RebuildCase{"ANameTwiceAroundAnUnset",
                    {{"X", Given::Set}, {"U", Given::UnsetReal}, {"X", Given::Set}, {"Y", Given::Set}},
                    {0, 3, 2}},
        RebuildCase{"AllDropped", {{"I", Given::Invalid}, {"U", Given::UnsetReal}, {"S", Given::EmptyText}}, {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(NetItemTest, TwentyThousandParametersCostTheIndexALinearNumberOfSteps)
{
    constexpr int32_t n = 20000;
    auto* source = new standin::HostNetlistItem("DEF", "U1");
    for (int32_t i = 0; i < n; ++i) {
        std::string name("P");
        source->Param(name.append(std::to_string(i)), KVarData(i));
    }
    source->Param("P0", KVarData(-1));  // one name twice
    KNetlistItem w(source, qvn::kCopyAll);
    source->Release();
    ASSERT_EQ(w.GetParamCount(), n + 1);
    // Swapping an index with itself must cost the index almost nothing.
    for (int32_t i = 0; i <= n; ++i) w.SwapParams(i, i);
    for (int32_t i = 0; i < n / 2; ++i) w.SwapParams(i, n - i);
    // Takes every other parameter, starting from the end of the list.
    for (int32_t i = n; i >= 0; i -= 2) EXPECT_TRUE(w.TakeParam(w.GetParamAt(i).Name()).IsValid());
    while (w.GetParamCount() > 0) w.TakeParam(w.GetParamAt(0).Name());
    // A few steps and visits per parameter for each pass; a rebuild of the index or a scan of
    // either list per change costs n each.
    EXPECT_LT(w.IndexOperations(), 40u * n);
    EXPECT_TRUE(m_Host.Asserts().empty());
}

TEST_F(NetItemTest, ParametersByNameAndNodesFromAnotherWrapper)
{
    KNetlistItem w(1, "DEF", "U1", 2);
    w.AddParam("A", KVarData(1.5));
    // The reference points into the list itself.
    const KVarParam& a = w.GetParamByName("A");
    EXPECT_EQ(&a, &w.GetParamAt(0));
    const KVarParam& absent = w.GetParamByName("B");
    // Absent names all get one shared default, with an empty name and type 4.
    EXPECT_EQ(&absent, &w.GetParamByName("C"));  // one shared default
    EXPECT_STREQ(absent.Name(), "");
    EXPECT_EQ(absent.Value().GetType(), 4u);

    w.SetNode(0, KNodeVal(7, 0));
    w.SetNode(1, KNodeVal("out"));
    w.AddNode(KNodeVal(9, 2));
    ASSERT_EQ(w.GetNodeCount(), 3);
    KNetlistItem copy(2, "SUB", "X1", 5);
    // The copy's own five nodes are replaced by the three from w, with separately owned names.
    copy.CopyNodesFrom(w);
    ASSERT_EQ(copy.GetNodeCount(), 3);
    EXPECT_EQ(copy.GetNode(0).GetNumber(), 7);
    EXPECT_STREQ(copy.GetNode(1).GetName(), "out");
    EXPECT_NE(copy.GetNode(1).GetName(), w.GetNode(1).GetName());
    EXPECT_EQ(copy.GetNode(2).GetData(), 2);
    EXPECT_TRUE(m_Host.Asserts().empty());

    // Sub-item wrappers of an item taken over whole.
    auto* item = new KNetlistItemData(1);
    auto* child = new KNetlistItemData(2);
    child->AddParam("K", KVarData(3), false);
    item->AddChild(child);
    child->Release();
    {
        KNetlistItem taken(item);
        ASSERT_EQ(taken.SubItemCount(), 1);
        // A sub-item wrapper answers by name as well, so it has an index of its own.
        EXPECT_EQ(taken.GetSubItem(0).FindParamIndex("K"), 0);
    }
    EXPECT_EQ(item->Release(), 0u);
}

TEST_F(NetItemTest, FlagWordsThroughTheWrapper)
{
    KNetlistItem w(1);
    w.SetItemFlagBits(0x30000000, true);
    // Only the cleared bit goes, so 0x30000000 becomes 0x20000000.
    w.SetItemFlagBits(0x10000000, false);
    w.SetItemFlag2Bits(0x5, true);
    w.SetItemFlag2Bit100(true);
    int32_t flags = 0, flags2 = 0, descriptor = 0;
    w.Item()->GetItemFlags(&flags);
    w.Item()->GetItemFlags2(&flags2);
    w.Item()->GetDescriptor(&descriptor);
    EXPECT_EQ(flags, 0x20000000);
    // The new item's 0x200 combined with 0x5 and 0x100 gives 0x305.
    EXPECT_EQ(flags2, 0x305);
    // The descriptor shows both words: the starting 0x201 with 0x100 and 0x20000000 added.
    EXPECT_EQ(descriptor, 0x20000301);
    w.SetItemFlag2Bit100(false);
    w.Item()->GetItemFlags2(&flags2);
    EXPECT_EQ(flags2, 0x205);
}

// Each case is a setter, the bit it is expected to set, and the line the failed check is expected
// to report.
struct InstanceFlagCase {
    const char* label;
    void (KNetlistItem::*setter)(bool);
    int32_t bit;
    int line;
};

void PrintTo(const InstanceFlagCase& c, std::ostream* out) { *out << c.label; }

class InstanceFlag : public NetItemTest, public ::testing::WithParamInterface<InstanceFlagCase> {};

TEST_P(InstanceFlag, IsSetOnInstancesAndReportedButSetOnOthers)
{
    const InstanceFlagCase& c = GetParam();
    int32_t flags = 0;
    KNetlistItem instance(IKNetlistItem::IT_Instance);
    (instance.*c.setter)(true);
    instance.Item()->GetItemFlags(&flags);
    EXPECT_EQ(flags, c.bit);
    (instance.*c.setter)(false);
    instance.Item()->GetItemFlags(&flags);
    EXPECT_EQ(flags, 0);
    EXPECT_TRUE(m_Host.Asserts().empty());

    KNetlistItem block(IKNetlistItem::IT_Block);
    (block.*c.setter)(true);
    block.Item()->GetItemFlags(&flags);
    EXPECT_EQ(flags, c.bit);
    ASSERT_EQ(m_Host.Asserts().size(), 1u);
    EXPECT_EQ(m_Host.Asserts()[0].text, "pType == IKNetlistItem::IT_Instance");
    EXPECT_EQ(m_Host.Asserts()[0].file, "..\\translat\\NetlistItem");
    EXPECT_EQ(m_Host.Asserts()[0].line, c.line);
    EXPECT_EQ(m_Host.Asserts()[0].kind, "CF");
}

INSTANTIATE_TEST_SUITE_P(
    Bits, InstanceFlag,
    ::testing::Values(InstanceFlagCase{"Bit10000", &KNetlistItem::SetInstanceFlag10000, 0x10000, 1451},
                      InstanceFlagCase{"Bit20000", &KNetlistItem::SetInstanceFlag20000, 0x20000, 1460},
                      InstanceFlagCase{"Bit40000", &KNetlistItem::SetInstanceFlag40000, 0x40000, 1469},
                      InstanceFlagCase{"Bit80000", &KNetlistItem::SetInstanceFlag80000, 0x80000, 1478}),
    [](const auto& info) { return std::string(info.param.label); });

struct NumberTextCase {
    const char* label;
    const char* text;
    bool number;
    bool list;
};

void PrintTo(const NumberTextCase& c, std::ostream* out) { *out << c.label; }

class NumberText : public ::testing::TestWithParam<NumberTextCase> {};

TEST_P(NumberText, IsTold)
{
    const NumberTextCase& c = GetParam();
    // A number may be followed by a blank and more text ("2 GHz"), but not by letters directly
    // ("2GHz").
    EXPECT_EQ(KNetlistItemData::IsNumberText(c.text), c.number);
    // A braced list counts as a list only when it holds nothing but numbers. An empty one counts.
    EXPECT_EQ(KNetlistItemData::IsNumberListText(c.text), c.list);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberText,
    ::testing::Values(NumberTextCase{"Empty", "", false, false}, NumberTextCase{"Null", nullptr, false, false},
                      NumberTextCase{"Integer", "12", true, true}, NumberTextCase{"Exponent", "-1.5e-3", true, true},
                      NumberTextCase{"NumberThenBlank", "2 GHz", true, true},
                      NumberTextCase{"NumberThenUnit", "2GHz", false, false},
                      NumberTextCase{"Name", "w", false, false}, NumberTextCase{"LoneBlank", " ", false, false},
                      NumberTextCase{"Expression", "2*w", false, false},
                      NumberTextCase{"List", "{1, 2.5,3}", false, true},
                      NumberTextCase{"ListWithAName", "{1,w}", false, false},
                      NumberTextCase{"EmptyList", "{}", false, true}),
    [](const auto& info) { return std::string(info.param.label); });

// A host parameter that offers an expression text beside its value.
class ExpressionParam : public IKParameterDataEx {
public:
    // The count starts at 1 and Release never deletes, so the object can live on the stack and
    // References() shows whether every reference was given back.
    ExpressionParam(const wchar_t* text, int32_t unit, int32_t flags, bool extended = true)
        : m_text(text), m_unit(unit), m_flags(flags), m_extended(extended)
    {
    }
    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override
    {
        // The extended interface is refused only when m_extended is false. Any other request gets
        // this object.
        if (riid == qvn::kIID_IKParameterDataEx && !m_extended) return E_NOINTERFACE;
        *out = static_cast<IKParameterDataEx*>(this);
        ++m_refs;
        return S_OK;
    }
    ULONG QVN_STDCALL AddRef() override { return ++m_refs; }
    ULONG QVN_STDCALL Release() override { return --m_refs; }
    HRESULT QVN_STDCALL GetUnitType(int32_t* out) override { return *out = m_unit, S_OK; }
    HRESULT QVN_STDCALL GetType(int32_t* out) override { return *out = IKParamDef::Real, S_OK; }
    HRESULT QVN_STDCALL GetName(const wchar_t** out) override { return *out = L"P", S_OK; }
    HRESULT QVN_STDCALL GetNumbRows(int32_t* out) override { return *out = 1, S_OK; }
    HRESULT QVN_STDCALL GetNumbCols(int32_t* out) override { return *out = 1, S_OK; }
    HRESULT QVN_STDCALL GetReal(const KSweepIndex&, double* out) override { return *out = 1.0, S_OK; }
    HRESULT QVN_STDCALL GetCmplx(const KSweepIndex&, qvn::complex*) override { return E_FAIL; }
    HRESULT QVN_STDCALL GetInt(const KSweepIndex&, int32_t* out) override { return *out = 1, S_OK; }
    HRESULT QVN_STDCALL GetString(const wchar_t** out) override { return *out = m_text, S_OK; }
    HRESULT QVN_STDCALL GetModelData(IKEnumParamData**) override { return E_FAIL; }
    HRESULT QVN_STDCALL IsChanged() override { return S_OK; }
    HRESULT QVN_STDCALL SetString(const wchar_t*) override { return E_FAIL; }
    HRESULT QVN_STDCALL GetLinkValue(uint32_t*) override { return E_FAIL; }
    HRESULT QVN_STDCALL IsLinkFree() override { return S_OK; }
    HRESULT QVN_STDCALL GetLinkOption(int32_t, int32_t*) override { return E_FAIL; }
    HRESULT QVN_STDCALL GetFlags(int32_t* out) override { return *out = m_flags, S_OK; }
    HRESULT QVN_STDCALL GetUserWord(uint32_t* out) override { return *out = 0, S_OK; }
    HRESULT QVN_STDCALL GetInterfaceValue(IUnknown**) override { return E_FAIL; }
    ULONG References() const { return m_refs; }

private:
    const wchar_t* m_text;
    int32_t m_unit, m_flags;
    bool m_extended;
    ULONG m_refs = 1;
};

// Host unit codes used here: 0 frequency, 6 temperature, 12 logarithmic power, 15 none.
struct ExpressionCase {
    const char* label;
    const wchar_t* text;
    int32_t paramType;
    int32_t unit;
    int32_t flags;
    bool extended;
    bool result;
    const char* value;
};

void PrintTo(const ExpressionCase& c, std::ostream* out) { *out << c.label; }

class Expression : public NetItemTest, public ::testing::WithParamInterface<ExpressionCase> {
protected:
    // Sets the current units to gigahertz, Fahrenheit and dBm, so that values in those units have
    // to be rewritten.
    void SetUp() override
    {
        m_Host.SetUnitsObject(&m_Units);
        m_Units.SetCurrent(qvn::UT_Frequency, qvn::UMT_G);
        m_Units.SetCurrent(qvn::UT_Temperature, qvn::UMT_DegF);
        m_Units.SetCurrent(qvn::UT_PowerLog, qvn::UMT_dbm);
    }
    // The host is cleared before m_Units is destroyed.
    void TearDown() override { m_Host.SetUnitsObject(nullptr); }
    standin::UnitsObject m_Units;
};

TEST_P(Expression, BecomesATextValueWhenItIsMoreThanANumber)
{
    const ExpressionCase& c = GetParam();
    ExpressionParam param(c.text, c.unit, c.flags, c.extended);
    // out starts at 5, so a false result can be checked to leave it untouched.
    KVarData out(5);
    EXPECT_EQ(KNetlistItemData::ExpressionValue(out, &param, c.paramType), c.result);
    if (c.result)
        EXPECT_TRUE(out == c.value) << out;
    else
        EXPECT_TRUE(out == 5);
    // The count is back at 1, so every reference taken during the conversion was given back.
    EXPECT_EQ(param.References(), 1u);
    EXPECT_TRUE(m_Host.Asserts().empty());
}

// A plain number of the parameter's own kind is not turned into text, and names or lists that are
// more than numbers are. Frequency text f0 becomes "(f0)*1e+09". Flag bit 0x10 leaves it as it is,
// and 0x4 does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, Expression,
    ::testing::Values(
        ExpressionCase{"TextParameter", L"w", IKParamDef::String, 15, 0, true, false, ""},
        ExpressionCase{"NoExpressionInterface", L"w", IKParamDef::Real, 15, 0, false, false, ""},
        ExpressionCase{"EmptyText", L"", IKParamDef::Real, 15, 0, true, false, ""},
        ExpressionCase{"NoText", nullptr, IKParamDef::Real, 15, 0, true, false, ""},
        ExpressionCase{"PlainNumber", L"2.5", IKParamDef::Real, 15, 0, true, false, ""},
        ExpressionCase{"PlainNumberOfAnInteger", L"3", IKParamDef::Integer, 15, 0, true, false, ""},
        ExpressionCase{"NumberOfAText", L"3", IKParamDef::FileName, 15, 0, true, true, "3"},
        ExpressionCase{"NumberListOfAVector", L"{1,2}", IKParamDef::RealVector, 15, 0, true, false, ""},
        ExpressionCase{"ListWithANameOfAVector", L"{1,w}", IKParamDef::RealVector, 15, 0, true, true, "{1,w}"},
        ExpressionCase{"NumberListOfAReal", L"{1,2}", IKParamDef::Real, 15, 0, true, true, "{1,2}"},
        ExpressionCase{"WithoutUnit", L"w*2", IKParamDef::Real, 15, 0, true, true, "w*2"},
        ExpressionCase{"InGigahertz", L"f0", IKParamDef::Real, 0, 0, true, true, "(f0)*1e+09"},
        ExpressionCase{"AlreadyInBaseUnits", L"f0", IKParamDef::Real, 0, 0x10, true, true, "f0"},
        ExpressionCase{"OtherFlagBits", L"f0", IKParamDef::Real, 0, 0x4, true, true, "(f0)*1e+09"},
        ExpressionCase{"InFahrenheit", L"t", IKParamDef::Real, 6, 0, true, true, "(t-32)*5/9+273.15"},
        ExpressionCase{"InDbm", L"p", IKParamDef::Real, 12, 0, true, true, "p-30"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(NetItemTest, ExpressionsAreRewrittenIntoBaseUnits)
{
    standin::UnitsObject units;
    // The units object is local, so it is removed from the host before it goes out of scope.
    m_Host.SetUnitsObject(&units);
    std::string text = "t";
    units.SetCurrent(qvn::UT_Temperature, qvn::UMT_DegC);
    EXPECT_TRUE(KNetlistItemData::ToBaseUnitExpression(qvn::UT_Temperature, text));
    // Celsius becomes "t+273.15", without parentheses.
    EXPECT_EQ(text, "t+273.15");
    text = "t";
    units.SetCurrent(qvn::UT_Temperature, qvn::UMT_DegK);
    EXPECT_FALSE(KNetlistItemData::ToBaseUnitExpression(qvn::UT_Temperature, text));
    EXPECT_EQ(text, "t");
    units.SetCurrent(qvn::UT_Capacitance, qvn::UMT_p);
    EXPECT_TRUE(KNetlistItemData::ToBaseUnitExpression(qvn::UT_Capacitance, text));
    // Picofarads give "(t)*1e-12". Kelvin left the text unchanged.
    EXPECT_EQ(text, "(t)*1e-12");
    text = "x";
    units.SetCurrent(qvn::UT_Frequency, qvn::UMT_Base);
    EXPECT_FALSE(KNetlistItemData::ToBaseUnitExpression(qvn::UT_Frequency, text));
    // Base units and scalars need no rewriting, so both return false and x stays as it is.
    EXPECT_FALSE(KNetlistItemData::ToBaseUnitExpression(qvn::UT_Scalar, text));
    EXPECT_EQ(text, "x");
    EXPECT_TRUE(m_Host.Asserts().empty());
    m_Host.SetUnitsObject(nullptr);
}

}  // namespace
