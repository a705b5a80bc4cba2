// Arithmetic and functions on variable data: a number when the operands are numbers, the
// text of the expression when one of them is a text, invalid when one of them is invalid.
#pragma once

#include <string>

#include "netlist/vardata.h"

#define QVN_VARCALC_OPERATOR(op)                                          \
    KVarData operator op(const KVarData& a, double b);                    \
    KVarData operator op(const KVarData& a, int b);                       \
    KVarData operator op(const KVarData& a, const qvn::complex& b);       \
    KVarData operator op(const KVarData& a, const char* b);               \
    KVarData operator op(const KVarData& a, const std::string& b);        \
    KVarData operator op(double a, const KVarData& b);                    \
    KVarData operator op(int a, const KVarData& b);                       \
    KVarData operator op(const char* a, const KVarData& b);               \
    KVarData operator op(const qvn::complex& a, const KVarData& b);       \
    KVarData operator op(const std::string& a, const KVarData& b);        \
    KVarData operator op(const KVarData& a, const KVarData& b);
QVN_VARCALC_OPERATOR(+)
QVN_VARCALC_OPERATOR(-)
QVN_VARCALC_OPERATOR(*)
QVN_VARCALC_OPERATOR(/)
#undef QVN_VARCALC_OPERATOR

KVarData cos(const KVarData& x);
KVarData sin(const KVarData& x);
KVarData sqrt(const KVarData& x);
KVarData pow(const KVarData& base, const KVarData& exponent);
KVarData real(const KVarData& x);
KVarData MakeComplex(const KVarData& re, const KVarData& im);
