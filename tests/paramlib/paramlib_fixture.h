// A stand-in host with the parameter test library loaded into it.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "host_params.h"
#include "paramlib/paramlib_api.h"
#include "standin.h"

class ParamLibTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Module = m_Host.Load(QVN_PARAM_LIBRARY);
        ASSERT_NE(m_Module, nullptr);
        auto entry =
            reinterpret_cast<PFN_ParamLibEntry>(reinterpret_cast<void*>(GetProcAddress(m_Module, "ParamLibEntry")));
        ASSERT_NE(entry, nullptr);
        m_Api = entry();
    }

    // A value of the library that is deleted with the test.
    class Value {
    public:
        Value(const ParamLibApi* api, IKParameterDataEx* p) : m_Api(api), m_P(p) {}
        ~Value()
        {
            if (m_P) m_Api->deleteValue(m_P);
        }
        Value(const Value&) = delete;
        Value& operator=(const Value&) = delete;
        IKParameterDataEx* operator->() const { return m_P; }
        IKParameterDataEx* get() const { return m_P; }
        IKParameterDataEx* release()
        {
            IKParameterDataEx* p = m_P;
            m_P = nullptr;
            return p;
        }

    private:
        const ParamLibApi* m_Api;
        IKParameterDataEx* m_P;
    };

    Value Make(int32_t type, int32_t flags = 0, const wchar_t* name = L"P")
    {
        return Value(m_Api, m_Api->newValue(name, type, flags));
    }

    // Reports with this text that reached the host since the last call.
    int CountAsserts(const std::string& text)
    {
        int n = 0;
        for (const auto& a : m_Host.Asserts()) n += a.text == text;
        return n;
    }

    standin::Host m_Host;
    HMODULE m_Module = nullptr;
    const ParamLibApi* m_Api = nullptr;
};

// Compares doubles to the last bit.
inline uint64_t Bits(double d) { return std::bit_cast<uint64_t>(d); }
