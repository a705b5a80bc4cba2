// The parameter test library's entry table: values and lists made by its own framework copy,
// and the library-side setters that a component would call on them.
#pragma once

#include "qvn/paramdef.h"
#include "qvn/params.h"

struct ParamLibApi {
    // A component's value over a definition of the library (unit code 15).
    IKParameterDataEx* (*newValue)(const wchar_t* name, int32_t type, int32_t flags);
    // A component's value over any definition, such as the host's.
    IKParameterDataEx* (*newValueOver)(IKParamDef* def);
    void (*deleteValue)(IKParameterDataEx* value);
    void (*resize)(IKParameterDataEx* value, int32_t n1, int32_t n2);
    void (*setReal)(IKParameterDataEx* value, KSweepIndex at, double v);
    void (*setInt)(IKParameterDataEx* value, KSweepIndex at, int32_t v);
    void (*setCmplx)(IKParameterDataEx* value, KSweepIndex at, double re, double im);
    void (*setText)(IKParameterDataEx* value, const char* text);
    void (*setModelData)(IKParameterDataEx* value, IKEnumParamData* list);
    void (*clearChanged)(IKParameterDataEx* value);
    // The value loses its validity word, as a destroyed one would.
    void (*spoil)(IKParameterDataEx* value);
    IKEnumParamData* (*newArray)();
    // The array takes the value.
    void (*append)(IKEnumParamData* array, IKParameterDataEx* value);
    // Deletes the array and the values in it.
    void (*deleteArray)(IKEnumParamData* array);
};

extern "C" typedef const ParamLibApi* (*PFN_ParamLibEntry)();
