// What the host reads of a model: an interface asked for by identifier, and a component's
// element name and nodes, as the driver and the tests walk them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qvn/aggregate.h"

namespace standin {

// The interface with one reference taken, or null.
template <class T>
T* Query(IUnknown* object, const GUID& iid)
{
    void* out = nullptr;
    if (!object || object->QueryInterface(iid, &out) != S_OK) return nullptr;
    return static_cast<T*>(out);
}

inline std::wstring ComponentName(IKModelComponent* c)
{
    const wchar_t* name = nullptr;
    c->GetName(&name);
    return name ? name : L"";
}

inline std::vector<int32_t> ComponentNodes(IKModelComponent* c)
{
    int32_t n = 0;
    c->GetNumbNodes(&n);
    std::vector<int32_t> nodes(static_cast<size_t>(n > 0 ? n : 0));
    for (size_t k = 0; k < nodes.size(); ++k) c->GetNode(static_cast<int32_t>(k), &nodes[k]);
    return nodes;
}

}  // namespace standin
