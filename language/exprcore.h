#pragma once
// The machinery that the single-value and the vector evaluator share: the token reader, the
// marks of operands still to be resolved, the list element scan and the reduction rules.
//
// An expression becomes a token string of one character per token: operand k (1 to 26) is the
// letter 'A' + k - 1, built-in function j (1 to 20) the character of code 127 + j, every other
// token a character of its own. The string is then reduced pass by pass: the first rule that finds
// its pattern replaces a few tokens by the operand that holds the result. Precedence comes from the
// order of the rules and a bracket-depth mask, not from a grammar.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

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

// The work area of one evaluator: one for the single-value evaluator, one for the vector
// evaluator. Nothing in it means anything from one evaluation to the next.
struct ExprWork {
    std::array<char, maxtokens> tokens{};
    std::array<char, maxtokens> classes{};  // rebuilt from the tokens in every pass
    int ntokens = 0;
    OperandSlots slots;  // the single values: every operand of the single-value evaluator, the
                         // constants, variables and call results of the vector evaluator
    int nslots = 0;
    std::array<SlotSource, maxoperands> source{};
    std::array<int, maxoperands> sourceindex{};
    std::array<bool, maxoperands> selflag{};  // a variable written directly before "("
    std::array<int, maxoperands> slotpos{};   // position of the operand's first character
    std::array<std::string_view, maxfuncnames> funcnames{};  // views into the expression
    int nfuncs = 0;
    int lastpos = 0;                          // position of the first character of the last token
    std::array<char, slottextlen> scratch{};  // an element or an unquoted text being worked on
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
// constant, a built-in function called without arguments its result. Returns the slot's type, 0
// when the operand has no value.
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

// Reduces w's token string to one operand. Returns the type of that operand (slot 1), or 0 when
// no rule applies or an operation fails.
ValType reducetokens(ExprWork& w, ReduceMode& mode);

// Slot number of an operand token.
inline int slotof(char token) { return token - 'A' + 1; }
