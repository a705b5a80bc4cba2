// A minimal host for the fuzz targets: an ele_fact.dll whose factory exports accept every
// record, so that a transformer can be made without a message box for every input.
#pragma once

#include "netlist/itemtransformer.h"
#include "win32/host_control.h"

namespace fuzzhost {

inline HRESULT QVN_STDCALL Accept(void*) { return S_OK; }

// Installs the host once; every input then makes its own transformer.
inline void Install()
{
    static const bool s_Installed = [] {
        qvnw::SetProcessImage("C:\\fuzz\\fuzz.exe");
        void* accept = reinterpret_cast<void*>(&Accept);
        qvnw::DefineModule("C:\\fuzz\\ele_fact.dll", {{"QVN_AttachRecord_IKItemTransformer", accept},
                                                      {"QVN_RemoveRecord_IKItemTransformer", accept},
                                                      {"QVN_GetFactory_IKItemTransformer", accept}});
        return true;
    }();
    (void)s_Installed;
}

}  // namespace fuzzhost
