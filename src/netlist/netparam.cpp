/*
 * Manages KNodeVal's union: a named node owns a character array that must be freed before the
 * union is reused, and a numbered node holds a plain number. Also provides readers of a netlist
 * parameter's value type, flags and parameter type, each giving 0 for a null parameter.
 */
#include "netlist/netparam.h"

#include <cstring>

namespace qvn {

// The stored count includes the terminating zero, so "n1" has count 3 and a null name becomes ""
// with count 1.
KNodeVal::KNodeVal(const char* name) : m_kind(kNamed)
{
    m_name.Init();
    if (!name) name = "";
    m_name.Assign(static_cast<int>(std::strlen(name) + 1), name);
}

// m_number(0) gives the union a live member before CopyFrom overwrites it.
KNodeVal::KNodeVal(const KNodeVal& other) : m_number(0) { CopyFrom(other); }

KNodeVal& KNodeVal::operator=(const KNodeVal& other)
{
    // Without the self check, FreeName would free the very name that is about to be copied.
    if (&other == this) return *this;
    FreeName();
    CopyFrom(other);
    return *this;
}

KNodeVal::~KNodeVal() { FreeName(); }

void KNodeVal::CopyFrom(const KNodeVal& other)
{
    m_data = other.m_data;
    m_kind = other.m_kind;
    if (m_kind == kNamed) {
        m_name.Init();
        m_name.CopyFrom(other.m_name);
    } else {
        m_number = other.m_number;
    }
}

// Resets the node to numbered 0 after freeing, so a later FreeName or the destructor does not free
// the name a second time.
void KNodeVal::FreeName()
{
    if (m_kind == kNamed) m_name.Free();
    m_kind = kNumbered;
    m_number = 0;
}

// Gives 0 when the parameter is null.
int32_t NetlistParamValueType(IKNetlistParam* param)
{
    int32_t v = 0;
    if (param) param->GetValueType(&v);
    return v;
}

int32_t NetlistParamFlags(IKNetlistParam* param)
{
    int32_t v = 0;
    if (param) param->GetFlags(&v);
    return v;
}

int32_t NetlistParamType(IKNetlistParam* param)
{
    int32_t v = 0;
    if (param) param->GetParamType(&v);
    return v;
}

bool IsStringParam(IKNetlistParam* param) { return NetlistParamValueType(param) == KVarData::kText; }

}  // namespace qvn
