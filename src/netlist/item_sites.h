// Check sites of the netlist items, their builder, the factory records, the extractor
// information readers and the transform objects, as the host is told them.
#pragma once

#include "foundation/report.h"

namespace qvn::sites {

// Constant check sites, each pairing a condition's text with a source path, a number and a tag.
// They serve the checks made by the netlist item builder, the factory records, the extractor
// information readers and the transform objects. Being inline constexpr, each site has one
// definition shared by every file that includes the header, and no constructor runs at load.
inline constexpr const char* kNetlistItemFile = "..\\translat\\NetlistItem";
// The node sites share one condition text but differ in their numbers, so a failure can be traced
// to its accessor.
inline constexpr CheckSite kItemNodeNumber{"zb_node >=0 && zb_node < GetNodeCount()", kNetlistItemFile, 266, "CF"};
inline constexpr CheckSite kItemNodeName{"zb_node >=0 && zb_node < GetNodeCount()", kNetlistItemFile, 278, "CF"};
inline constexpr CheckSite kItemNodeData{"zb_node >=0 && zb_node < GetNodeCount()", kNetlistItemFile, 290, "CF"};
inline constexpr CheckSite kItemNodeType{"zb_node >=0 && zb_node < GetNodeCount()", kNetlistItemFile, 301, "CF"};
// The node count site's condition allows counts from 0 to 9999.
inline constexpr CheckSite kItemNodeCount{"size>=0 && size<10000", kNetlistItemFile, 314, "CF"};
inline constexpr CheckSite kItemGetNode{"zb_index >=0 && zb_index < GetNodeCount()", kNetlistItemFile, 320, "CF"};
inline constexpr CheckSite kItemSetNode{"zb_index >=0 && zb_index < GetNodeCount()", kNetlistItemFile, 326, "CF"};
inline constexpr CheckSite kItemRemoveParam{"zb_index>=0 && zb_index<GetParamCount()", kNetlistItemFile, 377, "CF"};
inline constexpr CheckSite kItemParamName{"zb_index >= 0 && zb_index < GetParamCount()", kNetlistItemFile, 383, "CF"};
// This site spells out its path rather than using kNetlistItemFile, and carries a null tag.
inline constexpr CheckSite kParamExtendedClone{"m_pExtendedData == NULL", "..\\translat\\NetlistItem", 374, nullptr};
inline constexpr CheckSite kBuilderData{"m_netlistData", kNetlistItemFile, 1034, "CF"};
// SwapParams checks both indices against the parameter list with these two sites and against its
// index table with the next two; TakeParam uses the two take sites.
inline constexpr CheckSite kBuilderSwap1{"zb_index1>=0 && zb_index1<cParams", kNetlistItemFile, 1178, "CF"};
inline constexpr CheckSite kBuilderSwap2{"zb_index2>=0 && zb_index2<cParams", kNetlistItemFile, 1179, "CF"};
inline constexpr CheckSite kBuilderSwapIter1{"zb_index1<cParamIters", kNetlistItemFile, 1185, "CF"};
inline constexpr CheckSite kBuilderSwapIter2{"zb_index2<cParamIters", kNetlistItemFile, 1186, "CF"};
inline constexpr CheckSite kBuilderTakeIndex{"index < static_cast<int>(params.size())", kNetlistItemFile, 1201, "CF"};
inline constexpr CheckSite kBuilderTakeLast{"last_index>=0 && last_index<static_cast<int>(m_iterVec.size())",
                                            kNetlistItemFile, 1206, "CF"};
// The four instance-flag sites share one condition; SetInstanceFlag receives the one matching the
// bit it sets.
inline constexpr CheckSite kBuilderInstanceFlag10000{"pType == IKNetlistItem::IT_Instance", kNetlistItemFile,
                                                  1451, "CF"};
inline constexpr CheckSite kBuilderInstanceFlag20000{"pType == IKNetlistItem::IT_Instance", kNetlistItemFile,
                                                  1460, "CF"};
inline constexpr CheckSite kBuilderInstanceFlag40000{"pType == IKNetlistItem::IT_Instance", kNetlistItemFile,
                                                  1469, "CF"};
inline constexpr CheckSite kBuilderInstanceFlag80000{"pType == IKNetlistItem::IT_Instance", kNetlistItemFile,
                                                  1478, "CF"};
// Reported by FactoryRecordQueryInterface when its out pointer is null.
inline constexpr CheckSite kFactoryRecordQueryOut{"ppvObject", "simframe/factory_record", 343, "CF"};
inline constexpr CheckSite kExtractorInfoTransformer{"trans", "translat/transformer_rec", 943, "PF"};
inline constexpr CheckSite kTransformGarbage{"m_garbage.empty()", "translat/spice_map", 598, nullptr};
inline constexpr CheckSite kFileTagListQueryOut{"ppvObject", "translat/spice_map", 689, "CF"};
inline constexpr CheckSite kValueHolderQueryOut{"ppvObject", "translat/spice_map", 803, "CF"};

}  // namespace qvn::sites
