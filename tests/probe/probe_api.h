// The test library's entry table: the framework functions of its own copy of the framework,
// so that tests can drive them inside a library loaded by the stand-in host.
#pragma once

#include "qvn/record.h"

struct ProbeApi {
    bool (*bindHostFactory)();
    void (*getEleRecord)(const wchar_t* name, IKElementRecord** out);
    void (*attachEleRecord)(IKElementRecord* record);
    void (*removeEleRecord)(IKElementRecord* record);
    void (*getSysBlockRecord)(uint32_t a, uint32_t b);
    void* (*bindHostProc)(const char* library, const char* prefix, const char* suffix, int argumentBytes);
    void (*moduleDirPath)(char* out, int size, const char* fileName, const char* moduleName);
    const char* (*messageCaption)();
    void* (*loadHostModuleProc)(const char* moduleName, const char* procName, bool quiet);
    void* (*commonObject)();
    void* (*userIO)();
    void (*failCheck)(const char* expression, const char* file, int line, const char* kind);
    void (*programError)(const char* message, const char* file, int line);
    void (*showFatalError)(const char* text);
    IKElementRecord* probeRecord;
};

extern "C" typedef const ProbeApi* (*PFN_ProbeEntry)();
