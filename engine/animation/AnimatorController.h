#pragma once
// A state machine of clips, as data: parameters, states (clip length, loop,
// speed, timed events) and transitions with conditions. Read from JSON files in
// content/animation; a broken file is logged and gives no controller.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    int id = 0;  // Animator::StringToHash(name)
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

// Calls gameObject().SendMessage(operation, intArgument) when the clip passes `time`.
struct AnimationEvent {
    float time = 0;  // seconds into the clip
    std::string operation;
    int intArgument = 0;
};

struct AnimatorState {
    std::string name;
    float length = 1;  // seconds at speed 1
    bool loop = false;
    float speed = 1;
    std::vector<AnimationEvent> events;  // by time, then file order
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = -1;  // index into parameters()
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    static constexpr int AnyState = -1;
    int from = AnyState;          // state index, or AnyState
    std::vector<int> exceptFrom;  // AnyState only: states it never leaves
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;               // normalised time of the source state
    float duration = 0;               // seconds reported by IsInTransition; states do not blend
    bool canTransitionToSelf = true;  // AnyState only
    // One bit per parameter its conditions test, by index; the last bit stands for
    // every parameter from index 63 on.
    std::uint64_t reads = 0;
};

class AnimatorController {
public:
    // Cached by resolved path; a relative path is taken from ContentDir().
    static std::shared_ptr<const AnimatorController> Load(std::string_view path);
    static std::shared_ptr<const AnimatorController> FromJson(std::string_view text, std::string_view sourceName);
    // $SAURIA_CONTENT_DIR, else what SetContentDir gave, else the build's content folder
    // when compiled in, else "content".
    static std::string ContentDir();
    static void SetContentDir(std::string dir);
    static void ClearCache();

    const std::string& name() const { return name_; }
    int defaultState() const { return defaultState_; }
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    // -1 when missing.
    int FindState(std::string_view name) const;
    int FindParameter(int id) const;
    // Indexes into transitions(), in file order: AnyState ones, and those leaving a state.
    const std::vector<int>& AnyStateTransitions() const { return anyState_; }
    const std::vector<int>& TransitionsFrom(int state) const;
    // What an animator in a state tries each frame, in that order: the AnyState
    // transitions that may leave it (not excepting it, not a refused self
    // transition), then its own. Timed: only those with an exit time.
    struct Candidate {
        std::uint64_t reads;  // AnimatorTransition::reads
        int transition;       // index into transitions()
        bool timed;           // has an exit time
    };
    const std::vector<Candidate>& CandidatesFrom(int state) const;
    const std::vector<Candidate>& TimedCandidatesFrom(int state) const;
    // The bit of a parameter in AnimatorTransition::reads.
    static std::uint64_t ParameterBit(int index) { return std::uint64_t{1} << (index < 63 ? index : 63); }

private:
    friend class AnimatorControllerReader;
    std::string name_;
    int defaultState_ = 0;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    std::vector<int> anyState_;
    std::vector<std::vector<int>> fromState_;
    std::vector<std::vector<Candidate>> candidates_, timedCandidates_;
    std::vector<std::pair<int, int>> parameterById_;  // (id, index), by id
};

}  // namespace engine
