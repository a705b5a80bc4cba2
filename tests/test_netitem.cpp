// Netlist parameters, nodes, the library's items and the builder that copies host items.
#include <gtest/gtest.h>

#include "netitems.h"
#include "netlist/itembuilder.h"
#include "netlist/vardata.h"
#include "standin.h"

namespace {

using qvn::KNetlistItem;
using qvn::KNetlistItemData;
using qvn::KNodeVal;

class NetItemTest : public ::testing::Test {
protected:
    standin::Host m_Host;  // receives the failed checks
};

TEST_F(NetItemTest, ParameterCarriesAndClonesItsInterface)
{
    standin::HostUnknown unknown;
    KVarData value;
    value.SetType(KVarData::kInterface);
    KVarParam plain("P", KVarData(1.0));
    EXTENDEDDATA* none = nullptr;
    plain.GetExtendedData(&none);
    EXPECT_EQ(none, nullptr);

    // An interface value built from the host's pointer.
    struct Holder : KVarData {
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
        EXPECT_NE(other, ext);
        EXPECT_EQ(static_cast<IUnknownExtData*>(other)->GetUnknown(), &unknown);
        copy = plain;
        copy.GetExtendedData(&other);
        EXPECT_EQ(other, nullptr);
    }
    p = p;
    EXTENDEDDATA* same = nullptr;
    p.GetExtendedData(&same);
    EXPECT_EQ(same, ext);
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
    EXPECT_EQ(named.NameLength(), 1);
    KNodeVal copy(named);
    EXPECT_NE(copy.GetName(), named.GetName());
    named = KNodeVal(7, 3);
    EXPECT_EQ(named.GetKind(), 1);
    EXPECT_EQ(named.GetNumber(), 7);
    EXPECT_EQ(named.GetData(), 3);
}

TEST_F(NetItemTest, NewItemReportsItsDefaults)
{
    auto* item = new KNetlistItemData(1);
    int32_t v = 0;
    item->GetDescriptor(&v);
    EXPECT_EQ(v, 0x201);
    item->GetItemFlags2(&v);
    EXPECT_EQ(v, 0x200);
    EXPECT_EQ(item->AddRef(), 2u);
    void* out = nullptr;
    EXPECT_EQ(item->QueryInterface(GUID{}, &out), S_OK);
    EXPECT_EQ(out, static_cast<IKNetlistItem*>(item));
    item->SetNodeCount(1);
    item->SetNode(0, KNodeVal("n"));
    EXPECT_EQ(item->GetNodeNumber(0, &v), S_FALSE);
    EXPECT_EQ(v, -1);
    v = 5;
    EXPECT_EQ(item->GetNodeData(0, 2, &v), S_FALSE);
    EXPECT_EQ(v, 5);
    IKNetlistParam* p = nullptr;
    EXPECT_EQ(item->GetParam(0, &p), E_FAIL);
    item->AddChild(nullptr);
    IKNetlistItem* child = reinterpret_cast<IKNetlistItem*>(1);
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
    EXPECT_EQ(child->RefCount(), 3u);
    auto* copy = new KNetlistItemData(0);
    EXPECT_EQ(copy->CopyFrom(*item), 1);
    EXPECT_EQ(copy->ParamCount(), 2);
    EXPECT_EQ(copy->Params()[1].Flags(), KVarParam::kMarkFlag);
    EXPECT_EQ(child->RefCount(), 5u);
    EXPECT_EQ(copy->ReplaceChild(0, nullptr), S_OK);
    EXPECT_EQ(copy->ReplaceChild(1, nullptr), E_FAIL);
    copy->RemoveParam(0);
    copy->SetParamValueByName("B", KVarData(7));
    EXPECT_TRUE(copy->Params()[0].Value() == 7);
    copy->Release();
    item->Release();
    EXPECT_EQ(child->RefCount(), 1u);
    child->Release();
}

TEST_F(NetItemTest, BuilderCopiesAHostItem)
{
    auto* child = new standin::HostNetlistItem("SUB", "C1", 2);
    child->Node(5).Param("K", KVarData(1));
    auto* source = new standin::HostNetlistItem("DEF", "U1");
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
        EXPECT_EQ(extended.References(), 3u);  // the copy holds its own beside the source's
        KNetlistItem upper(source, qvn::kCopyParams | qvn::kUpperNames | qvn::kUpperTextValues);
        EXPECT_STREQ(upper.GetParamAt(1).Name(), "B");
        EXPECT_TRUE(upper.GetParamAt(1).Value() == "TXT");
        KNetlistItem lower(source, qvn::kCopyParams | qvn::kLowerNames);
        EXPECT_STREQ(lower.GetParamAt(0).Name(), "a");
        KNetlistItem both(source, qvn::kCopyParams | qvn::kUpperNames | qvn::kLowerNames);
        EXPECT_STREQ(both.GetParamAt(1).Name(), "b");
    }
    EXPECT_EQ(extended.References(), 2u);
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
    EXPECT_TRUE(w.TakeParam("A") == 1);
    EXPECT_EQ(w.FindParamIndex("C"), 0);
    EXPECT_EQ(w.FindParamIndex("B"), 1);
    EXPECT_EQ(w.FindParamIndex("A"), -1);
    EXPECT_TRUE(w.TakeParam("B") == 2);
    EXPECT_EQ(w.FindParamIndex("C"), 0);
    EXPECT_FALSE(w.TakeParam("ID").IsValid());
    EXPECT_EQ(w.GetParamCount(), 1);
    EXPECT_EQ(w.AddParam("", KVarData("IGNOREBUILTINETPARAMS")), 2);
    EXPECT_EQ(w.FindParamIndex(""), 1);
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
    EXPECT_EQ(n, 3);
    EXPECT_EQ(type, 1);
    const char* name = nullptr;
    merged->GetDefinitionName(&name);
    EXPECT_STREQ(name, "MODEL");
    EXPECT_EQ(merged->Release(), 0u);
    auto* nameless = new standin::HostNetlistItem("", "");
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
        EXPECT_EQ(w.GetSubItem(0).SubItemCount(), 0);
    }
    EXPECT_EQ(a->References(), 2u);
    EXPECT_EQ(b->References(), 2u);
    b->DropChildren();
    a->Release();
    b->Release();
}

}  // namespace
