// A stand-in host with the record test library loaded, and a call through a raw vtable slot.
#pragma once

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "qvn/paramdef.h"
#include "qvn/record.h"
#include "recordlib/recordlib_api.h"
#include "standin.h"

class RecordLibTest : public ::testing::Test {
protected:
    void SetUp() override { Load(); }

    void Load()
    {
        m_Module = m_Host.Load(QVN_RECORD_LIBRARY);
        ASSERT_NE(m_Module, nullptr);
        auto entry =
            reinterpret_cast<PFN_RecordLibEntry>(reinterpret_cast<void*>(GetProcAddress(m_Module, "RecordLibEntry")));
        ASSERT_NE(entry, nullptr);
        m_Api = entry();
    }
    void Unload()
    {
        m_Host.Unload(m_Module);
        m_Module = nullptr;
        m_Api = nullptr;
    }

    // A record as the host finds it by name, as its IKElementRecord3.
    IKElementRecord3* Record(const wchar_t* name)
    {
        IKElementRecord* found = m_Host.Find(name);
        EXPECT_NE(found, nullptr) << "no record named " << std::string(name, name + std::wcslen(name));
        if (!found) return nullptr;
        void* r3 = nullptr;
        EXPECT_EQ(found->QueryInterface(qvn::kIID_IKElementRecord3, &r3), S_OK);
        return static_cast<IKElementRecord3*>(r3);
    }

    // The reports the library sent to the host's common object for one check site.
    int AssertsAt(const std::string& text, const std::string& file, int line, const std::string& kind) const
    {
        int n = 0;
        for (const auto& a : m_Host.Asserts())
            n += a.text == text && a.file == file && a.line == line && a.hasKind && a.kind == kind;
        return n;
    }

    standin::Host m_Host;
    HMODULE m_Module = nullptr;
    const RecordLibApi* m_Api = nullptr;
};

// Calls operation `slot` of an interface through its virtual table as an array of function
// pointers, the way the host's compiler lays the call out.
template <class R, class... A>
R CallSlot(void* itf, int slot, A... args)
{
    using Fn = R(QVN_STDCALL*)(void*, A...);
    void** table = *static_cast<void***>(itf);
    return reinterpret_cast<Fn>(table[slot])(itf, args...);
}

inline std::wstring Text(const wchar_t* p) { return p ? p : L"<null>"; }
