#pragma once
// The machinery that the single-value and the vector evaluator share: the token reader, the
// marks of operands still to be resolved, the list element scan and the reduction rules.
//
// An expression becomes a token string of one character per token: operand k (1 to 26) is the
// letter 'A' + k - 1, built-in function j (1 to 20) the character of code 127 + j, every other
// token a character of its own. The string is then reduced pass by pass: the first rule that finds
// its pattern replaces a few tokens by the operand that holds the result. Precedence comes from the
// order of the rules and a bracket-depth mask, not from a grammar.
//
// Which rules apply, and where, depends on the token string alone, so an expression is read once:
// its tokens and the operations of its reduction are kept as a plan, and a text evaluated again
// only has its names looked up and the operations carried out on the new values.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "language/values.h"

constexpr int maxtokens = 1000;     // tokens of one expression
constexpr int maxfuncnames = 20;    // built-in function names of one expression
constexpr int maxcallargs = 19;     // arguments of a call with more than two
constexpr int functokenbase = 127;  // built-in function j is the token of code 127 + j

// Where an operand's value comes from once the tokens are read.
enum class SlotSource : std::uint8_t {
    value,     // a constant, already in the slot
    variable,  // variable sourceindex of varstore
    call,      // built-in function sourceindex called without arguments
    vector,    // vector variable sourceindex of the vector evaluator
};

// What the tokens made of a name of the expression. A variable or a vector variable may come or
// go between two evaluations of the same text; an intrinsic and a built-in function stay what
// they are as long as no variable takes the name.
enum class NameUse : std::uint8_t { variable, vector, intrinsic, function };

struct NameRead {
    std::uint16_t at = 0;   // first character, from 0
    std::uint16_t len = 0;  // characters
    NameUse use = NameUse::function;
    std::uint8_t slot = 0;  // the operand of a variable or a vector variable
};

// One step of a reduction: the operation that a rule carries out on operand slots, without the
// tokens it rewrites. A reduction depends on the token string alone, so its steps, carried out in
// their order on new values, give what reducing the tokens again would give.
enum class StepKind : std::uint8_t {
    complexpair,  // (A,A): the two slots become a complex number in the first
    listitem,     // A(A): item args[1] of the list in args[0]
    substring,    // A(A:A), A(A:), A(:A): the bound slots, 0 for one left out
    builtin,      // a built-in function on its argument slots
    intrinsic1,   // the one-argument form of the intrinsic token
    intrinsic2,   // the two-argument form
    intrinsicn,   // max or min of all arguments
    binary,       // the operator token on two slots
    sign,         // the sign token on one slot
    negation,     // not
};

struct PlanStep {
    StepKind kind = StepKind::binary;
    char token = 0;
    std::uint8_t nargs = 0;
    std::array<std::uint8_t, maxcallargs + 1> args{};  // slot numbers
};

// The work area of one evaluator: an evaluator context (evalcontext.h) holds one for the
// single-value and one for the vector evaluator. Nothing in it means anything from one evaluation
// to the next but a slot's text that its tag names (Value).
struct ExprWork {
    std::array<char, maxtokens> tokens{};
    std::array<char, maxtokens> classes{};  // rebuilt from the tokens in every pass
    int ntokens = 0;
    OperandSlots slots;  // the single values: every operand of the single-value evaluator, the
                         // constants, variables and call results of the vector evaluator; a text
                         // constant of a plan or a variable's reading stays by its tag
    int nslots = 0;
    std::array<SlotSource, maxoperands> source{};
    std::array<int, maxoperands> sourceindex{};
    std::array<bool, maxoperands> selflag{};  // a variable written directly before "("
    std::array<std::string_view, maxfuncnames> funcnames{};  // views into the expression
    int nfuncs = 0;
    int lastpos = 0;                          // position of the first character of the last token
    std::array<NameRead, maxtokens> names{};  // the names of the expression in their order
    int nnames = 0;
    std::array<PlanStep, maxtokens> steps{};  // the reduction of the tokens, step by step
    int nsteps = 0;
    bool reduces = false;  // the steps leave one operand; else no rule applies after them
    std::array<char, slottextlen> scratch{};  // an element or an unquoted text being worked on
};

// A constant of an expression as its plan keeps it: a Value without its text, which the plan keeps
// in one text for all of its constants.
struct PlanConstant {
    ValType type = typefail;
    std::int32_t intvalue = 0;  // an integer; the length of a text
    double realvalue = 0.0;
    std::complex<double> cplxvalue;
};

// The reading of one expression, kept for the next evaluation of the same text: the operands as
// the tokens left them (constants with their values, the others by where their values come from),
// what each name was taken for, and the reduction steps. Only the names are looked up again; a
// name taken for something else since makes the text be read anew.
struct ExprPlan {
    std::string text;  // the expression without trailing blanks; empty for an unused plan
    int nslots = 0;
    std::array<SlotSource, maxoperands> source{};
    std::array<int, maxoperands> sourceindex{};
    std::array<bool, maxoperands> selflag{};
    std::array<PlanConstant, maxoperands> constants{};  // the operands that are constants
    std::string texts;                                  // the text constants one after the other
    std::array<std::uint16_t, maxfuncnames> funcat{};   // the built-in names in text
    std::array<std::uint8_t, maxfuncnames> funclen{};
    int nfuncs = 0;
    int lastpos = 0;
    std::vector<NameRead> names;
    std::vector<PlanStep> steps;
    bool reduces = false;
    std::uint64_t serial = 0;   // distinguishes this reading from every other one of its cache
    std::uint64_t namegen = 0;  // the store's names when the names were last looked up
    int namecount = -1;
};

// The plans of one evaluator, a bounded set keyed by the text: a text finds its plan in one of
// two places that its hash chooses, and a new plan takes the place of the one used less recently.
struct PlanCache {
    static constexpr std::size_t sets = 128;
    std::array<std::array<ExprPlan, 2>, sets> plans;
    std::array<std::uint8_t, sets> older{};  // per set: the way used less recently
    std::size_t lastset = sets;              // the plan found last, tried first; sets for none
    std::uint8_t lastway = 0;
    std::uint64_t readings = 0;  // texts read into plans: the serial of the last one. Never given
                                 // twice to the work area the plans load into, which is reset
                                 // only together with them (EvalContext).
};

// How the tokens are read: the single-value evaluator takes quoted texts and all 32 intrinsics;
// the vector evaluator binds its vector variables first and knows only the numeric intrinsics.
struct TokenSetup {
    bool vector = false;
    std::span<const std::string> vecnames;  // searched from the last to the first
    std::span<const ValType> vectypes;      // a vector variable of a type outside 1 to 3 fails
};

// Splits the expression (without its trailing blanks) into w's token string, fills the slots of
// constants and marks the others by their source. Returns 0, or the negated position (from 1) of
// the token that fails.
int readtokens(std::string_view expr, ExprWork& w, const TokenSetup& setup);

// Gives an operand its single value in w.slots: a variable written directly before "(" its raw
// stored text (a list or a quoted text to select from), any other variable its value read as a
// constant (readvariable), a built-in function called without arguments its result. Returns the
// slot's type, 0 when the operand has no value.
ValType resolvesingle(ExprWork& w, int slot);

// Finds element k (from 1) of a list text: items separated by commas outside single quotes,
// leading characters of codes up to 32 skipped. False when there is no such element or it is
// empty.
bool listelement(std::string_view text, std::int32_t k, std::string_view& element);

// What differs between the evaluators while the token string is reduced.
class ReduceMode {
public:
    SlotArrays s;  // the operand slots the operators work on

    // Reads element index of the list held by the text operand left into left. Returns its type
    // (1 to 4), 0 on failure.
    virtual ValType listselect(ExprWork& w, int left, int index) = 0;

    // Cuts the quoted text operand left to the bounds in the slots lo and hi; a slot of 0 stands
    // for the bound left out. Returns the type, 0 on failure; an evaluator without substrings
    // returns 0.
    virtual ValType substring(ExprWork& w, int left, int lo, int hi) = 0;

    // Calls built-in function name with the argument slots; the result goes into the first.
    // Returns its type, 0 on failure.
    virtual ValType callbuiltin(ExprWork& w, std::string_view name, std::span<const int> args) = 0;

protected:
    ~ReduceMode() = default;
};

// The plan of the text in the cache; nullptr when it has none.
ExprPlan* findplan(PlanCache& cache, std::string_view text);

// Reads the expression (without trailing blanks) into a plan of the cache, in the place of the
// text's plan or of the one used less recently: the tokens as readtokens reads them, then the
// reduction steps. Leaves w as readtokens does. Returns the plan, or nullptr with the failure
// value of readtokens in failed.
ExprPlan* readplan(PlanCache& cache, std::string_view text, ExprWork& w, const TokenSetup& setup,
                   int& failed);

// Puts the plan's operands into w as reading its text would: the constants' values, and every
// name looked up again. False, with w meaningless, when a name is taken for something else now;
// the text must then be read anew. A single-value plan whose store names have not changed since
// its last lookup skips the lookups. The text is the one the plan was found for (findplan): the
// check build compares it with the plan's own and reads it afresh.
bool loadplan(ExprPlan& plan, std::string_view text, ExprWork& w, const TokenSetup& setup);

// Carries out the plan's steps on the operands in w's slots (resolved). Returns the type of the
// result (slot 1), or 0 when an operation fails or the reduction does not come to one operand.
ValType runplan(const ExprPlan& plan, ExprWork& w, ReduceMode& mode);

// Slot number of an operand token.
inline int slotof(char token) { return token - 'A' + 1; }
