// A node of a netlist item, numbered or named, and small readers of any netlist parameter.
#pragma once

#include <cstdint>

#include "qvn/netitem.h"

namespace qvn {

// m_kind says which union member is live; copying and destruction go through CopyFrom and
// FreeName, because a named node owns its character array.
class KNodeVal {
public:
    enum : int32_t { kNumbered = 1, kNamed = 2 };

    KNodeVal() : m_number(0) {}
    KNodeVal(int32_t number, int32_t data) : m_number(number), m_data(data) {}
    explicit KNodeVal(const char* name);
    KNodeVal(const KNodeVal& other);
    KNodeVal& operator=(const KNodeVal& other);
    ~KNodeVal();

    int32_t GetKind() const { return m_kind; }
    // Each accessor answers 0 or null when the node is of the other kind.
    int32_t GetNumber() const { return m_kind == kNumbered ? m_number : 0; }
    const char* GetName() const { return m_kind == kNamed ? m_name.data : nullptr; }
    // The count includes the terminating zero.
    int32_t NameLength() const { return m_kind == kNamed ? m_name.count : 0; }
    int32_t GetData() const { return m_data; }
    void SetData(int32_t data) { m_data = data; }

private:
    void CopyFrom(const KNodeVal& other);
    void FreeName();

    union {
        int32_t m_number;
        SimpleDataArray<char> m_name;
    };
    // m_data is kept and copied whatever the kind.
    int32_t m_data = 0;
    int32_t m_kind = kNumbered;
};

int32_t NetlistParamValueType(IKNetlistParam* param);
int32_t NetlistParamFlags(IKNetlistParam* param);
int32_t NetlistParamType(IKNetlistParam* param);
bool IsStringParam(IKNetlistParam* param);

}  // namespace qvn
