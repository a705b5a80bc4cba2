// The netlist test library loaded into a stand-in host, and unloaded again when it goes.
#pragma once

#include "netlistlib/netlistlib_api.h"
#include "standin.h"

class NetlistLibrary {
public:
    NetlistLibrary() = default;
    NetlistLibrary(const NetlistLibrary&) = delete;
    NetlistLibrary& operator=(const NetlistLibrary&) = delete;
    ~NetlistLibrary()
    {
        if (m_Module) m_Host->Unload(m_Module);
    }

    // The library's entry table; null when the library or its entry cannot be had.
    const NetlistLibApi* Load(standin::Host& host)
    {
        m_Host = &host;
        m_Module = host.Load(QVN_NETLIST_LIBRARY);
        if (!m_Module) return nullptr;
        auto entry = reinterpret_cast<PFN_NetlistLibEntry>(
            reinterpret_cast<void*>(GetProcAddress(m_Module, "NetlistLibEntry")));
        return entry ? entry() : nullptr;
    }

private:
    standin::Host* m_Host = nullptr;
    HMODULE m_Module = nullptr;
};
