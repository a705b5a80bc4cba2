// The flattened walk that the linear and the nonlinear aggregates share: their components in
// list order and, in place of a component whose model is itself an aggregate, that aggregate's
// components, depth first. The two differ in how a component gives its next one and its
// nested aggregate, and in what the walk's end hands out; those come from the caller.
#pragma once

#include <vector>

#include "qvn/base.h"

struct IKModelComponent;

namespace qvn {

// One step of the walk. `current` is the component *inout names, already resolved by the
// caller, or null to start afresh at `head`; `stack` holds the enclosing components (what a
// walk abandoned half-way left there is dropped at the next start). `next`(c) answers c's
// next component or null; `firstNested`(c) the first component of the aggregate that c's
// model is, or null when c is handed out itself. At the end of the top level *inout
// becomes null unless `keepLastAtEnd`; after climbing out of nested aggregates it always
// stays the last component.
template <class Next, class FirstNested>
HRESULT StepFlattened(std::vector<IKModelComponent*>& stack, IKModelComponent* head, IKModelComponent* current,
                      IKModelComponent** inout, bool keepLastAtEnd, Next next, FirstNested firstNested)
{
    IKModelComponent* r = head;
    if (!current) {
        stack.clear();
    } else {
        r = next(current);
        if (!r && !stack.empty()) {
            while (!r && !stack.empty()) {
                r = next(stack.back());
                stack.pop_back();
            }
            if (!r) return S_FALSE;
        } else if (!r && keepLastAtEnd) {
            return S_FALSE;
        }
    }
    while (r) {
        IKModelComponent* first = firstNested(r);
        if (!first) break;
        stack.push_back(r);
        r = first;
    }
    *inout = r;
    return r ? S_OK : S_FALSE;
}

// The host's call of a walk: a null argument is refused, and nothing thrown passes back.
template <class Walk>
HRESULT GuardedWalk(IKModelComponent** inout, Walk walk)
{
    if (!inout) return E_POINTER;
    try {
        return walk();
    } catch (...) {
        return E_FAIL;
    }
}

}  // namespace qvn
