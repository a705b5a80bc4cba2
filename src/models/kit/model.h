// The one device model class of the kit: a nonlinear aggregate built from a model's
// descriptor. Its members are constructed in declaration order, each linking itself at the
// front of the aggregate's component list, and destroyed in reverse; at every grid point it
// writes every member's parameters from the descriptor. Each model's own class K + element
// is a thin class over it (see startup.cpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/nlaggregate.h"
#include "framework/paramdef.h"
#include "framework/record.h"
#include "models/kit/descriptor.h"
#include "models/kit/diode_sets.h"

namespace qvn::kit {

// The doubles of each of a model's diode uses, worked out once per grid-point call. Up to
// nine uses (NTX02's size groups, the most of any model) need no allocation.
class KDiodeUseValues {
public:
    explicit KDiodeUseValues(std::span<const DiodeUse> uses, const OwnRC& own = {});
    const DiodeValues& operator[](size_t use) const { return use < kInline ? m_Inline[use] : m_More[use - kInline]; }

private:
    static constexpr size_t kInline = 9;
    std::array<DiodeValues, kInline> m_Inline;
    std::vector<DiodeValues> m_More;
};

// The data path as the host's data block takes it: the narrow text widened by value.
std::wstring WidenedDataPath(const std::string& file);

// A model's data path by its rule; a path relative to the library is asked of the system and
// throws std::out_of_range when the library's location cannot be cut (datapath.h).
std::wstring DataPathOf(const ModelDescriptor& d);

// What one grid-point call works out before its first write and hands to the members.
struct GridInputs {
    OwnRC own;  // the model's own "R" and "C", when it reads them
    std::wstring dataPath;
};

// One write of a fixed value.
struct FixedWrite {
    int32_t index;
    Setter setter;
    double value;
};

// The crestaligne data block's writes after its port count (1) and path (2).
inline constexpr FixedWrite kNportFFixed[] = {
    {3, Setter::Integer, 0.0}, {4, Setter::Integer, 1.0}, {5, Setter::Integer, 1.0}, {6, Setter::Integer, 0.0},
    {7, Setter::Integer, 0.0}, {8, Setter::Real, 290.0},  {9, Setter::Integer, 0.0},
};

// Writes every parameter of every member for one grid point, in declaration order, each
// index from 1 up through the setter its kind needs:
//   writer.Real(member, index, at, value), writer.Integer(member, index, at, value),
//   writer.Text(member, index, text).
// values[use] are the doubles of each diode use for the point's inputs.
template <class Values, class Writer>
void WriteGridPoint(const ModelDescriptor& d, const KSweepIndex& at, const GridInputs& in, const Values& values,
                    Writer& writer)
{
    for (size_t m = 0; m < d.members.size(); ++m) {
        const MemberSpec& member = d.members[m];
        switch (member.kind) {
        case MemberKind::Diode: {
            const auto use = static_cast<size_t>(member.use);
            const DiodeValues& v = values[use];
            const std::span<const DiodeEntry> entries = d.diodeUses[use].set->entries;
            for (int32_t k = 0; k < v.count; ++k) {
                const auto e = static_cast<size_t>(k);
                if (entries[e].setter == Setter::Integer) writer.Integer(m, k + 1, at, v.values[e]);
                else writer.Real(m, k + 1, at, v.values[e]);
            }
            break;
        }
        case MemberKind::Subckt:
            writer.Text(m, 1, in.dataPath);
            writer.Real(m, 2, at, 1.0);
            break;
        case MemberKind::NportF:
            writer.Integer(m, 1, at, static_cast<double>(MemberNodeCount(member)));
            writer.Text(m, 2, in.dataPath);
            for (const FixedWrite& w : kNportFFixed) {
                if (w.setter == Setter::Integer) writer.Integer(m, w.index, at, w.value);
                else writer.Real(m, w.index, at, w.value);
            }
            break;
        case MemberKind::Block:
            if (member.rc == BlockRc::None) break;
            writer.Real(m, kOwnR, at, member.rc == BlockRc::Own ? in.own.r : member.r);
            writer.Real(m, kOwnC, at, member.rc == BlockRc::Own ? in.own.c : member.c);
            break;
        }
    }
}

// The same with the values worked out for the point before the first write.
template <class Writer>
void WriteGridPoint(const ModelDescriptor& d, const KSweepIndex& at, const GridInputs& in, Writer& writer)
{
    WriteGridPoint(d, at, in, KDiodeUseValues(d.diodeUses, in.own), writer);
}

// The same for a model that reads nothing of its own: its inputs come from its descriptor.
template <class Writer>
void WriteGridPoint(const ModelDescriptor& d, const KSweepIndex& at, Writer& writer)
{
    WriteGridPoint(d, at, GridInputs{{}, DataPathOf(d)}, writer);
}

class KKitModel : public KNLAgregateModelEx1 {
public:
    explicit KKitModel(const ModelDescriptor& descriptor);
    ~KKitModel() override;

    void Prepare(int32_t unused) override;
    void SetComponentParameters(const KSweepIndex& at) override;
    void SetGridParameters(int32_t rows, int32_t cols) override;

    // The grid point's inputs: the model's own "R" and then "C" when it reads them (a getter
    // that fails throws rather than giving 0.0), then the data path.
    GridInputs InputsAt(const KSweepIndex& at);

private:
    // The own "R" and "C" of a grid point, as InputsAt reads them.
    OwnRC OwnAt(const KSweepIndex& at);
    KModelComponent& Member(size_t m) const;

    // Owns the members and gives them up last to first, also when a later member's
    // constructor throws.
    class Members {
    public:
        Members() = default;
        Members(const Members&) = delete;
        Members& operator=(const Members&) = delete;
        ~Members() { Clear(); }
        void Reserve(size_t n) { m_List.reserve(n); }
        void Add(std::unique_ptr<KModelComponent> member) { m_List.push_back(std::move(member)); }
        KModelComponent& operator[](size_t i) const { return *m_List[i]; }
        void Clear()
        {
            while (!m_List.empty()) m_List.pop_back();
        }

    private:
        std::vector<std::unique_ptr<KModelComponent>> m_List;
    };

    // What the grid points of one pass share: the data path, and the diode values for the
    // last own "R" and "C" read (the same inputs give the same doubles to the last bit).
    class PassInputs {
    public:
        void Begin();
        void End();
        bool Active() const { return m_bActive; }
        // The inputs of a point with its own "R" and "C"; the data path is worked out at the first.
        const GridInputs& At(const ModelDescriptor& d, const OwnRC& own);
        // The diode values for the inputs of the last point.
        const std::vector<DiodeValues>& Values(const ModelDescriptor& d);

    private:
        bool m_bActive = false;
        bool m_bPath = false;
        bool m_bValues = false;
        GridInputs m_In;
        OwnRC m_ValuesOwn;
        std::vector<DiodeValues> m_Values;
    };

    const ModelDescriptor& m_Descriptor;
    Members m_Members;
    PassInputs m_Pass;
};

// The shared class bound to one model's descriptor, with the record's tables that the
// start-up publishes before the record attaches (read through KModelTables).
template <const ModelDescriptor& D>
class KKitModelOf : public KKitModel {
public:
    KKitModelOf() : KKitModel(D) {}

    static inline constinit KParamDef* g_ParamDefs = nullptr;
    static inline constinit const KOpPntRegister* g_OpPointTable = nullptr;
    static inline constinit const wchar_t* const* g_InternalNames = nullptr;
    static constexpr const int32_t* g_AuxPair = kAuxPair;
};

// A model's parameter definitions and sub-element table, built from its descriptor. The
// sub-element table goes first at destruction, then the definitions, each from its last entry.
class KKitTables {
public:
    explicit KKitTables(const ModelDescriptor& d);

    KParamDef* ParamDefs() const { return m_ParamDefs.data; }
    const KOpPntRegister* OpPointTable() const { return m_OpPoints.get(); }

private:
    // Definitions are neither copyable nor assignable: they are constructed in place.
    struct ParamDefArray {
        explicit ParamDefArray(std::span<const ParamDefSpec> specs);
        ParamDefArray(const ParamDefArray&) = delete;
        ParamDefArray& operator=(const ParamDefArray&) = delete;
        ~ParamDefArray();

        KParamDef* data;
        size_t capacity;
        size_t count = 0;
    };

    ParamDefArray m_ParamDefs;
    std::unique_ptr<KOpPntRegister[]> m_OpPoints;
};

}  // namespace qvn::kit
