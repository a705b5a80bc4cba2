// One use of a model as the host makes it: created from its record, its structure built,
// initialised over a sweep with the element and parameters of one instance, its components
// walked, released. Shared by the tests that drive the library many times over.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "components.h"
#include "host_element.h"
#include "host_params.h"
#include "qvn/aggregate.h"
#include "qvn/model.h"
#include "qvn/paramdef.h"
#include "standin.h"

namespace modeluse {

struct Use {
    bool created = false;
    HRESULT structure = E_FAIL;
    HRESULT initialized = E_FAIL;
    size_t components = 0;  // of the flattened walk
    ULONG lastRelease = 1;  // what the model's last Release answered
};

// The instance a model is used with: its element, its parameter list and its sweep.
struct Instance {
    explicit Instance(const std::wstring& name, std::vector<double> frequencies = {1e9, 2e9, 3e9})
        : name(name), element(name), sweep(standin::MakeSweep(std::move(frequencies)))
    {
        params.Add(L"ID", IKParamDef::ElementName, 16).Text(name);
    }
    // Nothing the model took is still held.
    bool Unreferenced() const { return element.RefCount() == 0 && params.RefCount() == 0 && sweep->RefCount() == 0; }

    const std::wstring name;
    standin::HostElement element;
    standin::HostParamList params;
    std::unique_ptr<standin::HostParam> sweep;
};

inline Use UseModel(standin::Host& host, const std::wstring& name, Instance& instance)
{
    Use use;
    IKElementRecord* record = host.Find(name);
    void* out = nullptr;
    if (!record || record->CreateInstance(nullptr, qvn::kIID_IKElectModel, &out) != S_OK || !out) return use;
    use.created = true;
    auto* model = static_cast<IKElectModel*>(out);
    if (auto* aggregate = standin::Query<IKNLAgregateModelEx4>(model, qvn::kIID_IKNLAgregateModelEx4)) {
        use.structure = aggregate->InitStructure(&instance.params);
        use.initialized = model->Initialize(instance.sweep.get(), &instance.params, &instance.element);
        IKModelComponent* c = nullptr;
        while (aggregate->GetNextComponent(&c) == S_OK && c) ++use.components;
        aggregate->Release();
    }
    use.lastRelease = model->Release();
    return use;
}

}  // namespace modeluse
