// The fixture of the variable tests: a store as the executor starts it, the terminal captured, a
// scratch directory, and macro levels entered and left the way the executor does it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>

#include "../foundation/testdir.h"
#include "foundation/execrecord.h"
#include "foundation/messages.h"
#include "foundation/records.h"
#include "foundation/reset.h"
#include "foundation/units.h"
#include "language/records.h"
#include "language/reset.h"
#include "language/variables.h"
#include "language/varstore.h"

class VarTest : public ::testing::Test {
protected:
    std::ostringstream screen;
    std::filesystem::path dir;
    std::unique_ptr<EvalContext> ev =
        std::make_unique<EvalContext>();  // the statements' evaluations

    void SetUp() override {
        restart();
        dir = freshtestdir();
    }
    void TearDown() override {
        restart();
        screenrecord = &std::cout;
        std::filesystem::remove_all(dir);
    }
    // The records as the executor's first call leaves them, the terminal captured.
    void restart() {
        resetfoundation();
        resetexecrecord();
        resetlanguage();
        growvars(1, vargrowth);
        screenrecord = &screen;
    }

    std::string path(const char* name) const { return (dir / name).string(); }
    static std::string readfile(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string takescreen() {
        auto s = screen.str();
        screen.str("");
        return s;
    }

    // Appends an entry as the executor's own statements do (var, macro arguments).
    static void addentry(std::string_view name, std::string_view value) {
        ++varrecord.count;
        growvars(varrecord.count, vargrowth);
        varrecord.names[static_cast<std::size_t>(varrecord.count - 1)] = name;
        varrecord.values[static_cast<std::size_t>(varrecord.count - 1)] = value;
    }
    // Enters a macro level with its locals nparam, p1, p2, ... and further locals given as
    // name=value pairs.
    static void entermacro(std::initializer_list<const char*> args = {},
                           std::initializer_list<std::pair<const char*, const char*>> locals = {}) {
        ++execrecord.depth;
        varrecord.varbase[static_cast<std::size_t>(execrecord.depth)] = varrecord.count + 1;
        addentry("nparam", std::to_string(args.size()));
        int n = 0;
        for (auto* a : args) addentry(std::string(1, 'p').append(std::to_string(++n)), a);
        for (auto& [name, value] : locals) addentry(name, value);
    }
    static void leavemacro() {
        varrecord.count = varrecord.varbase[static_cast<std::size_t>(execrecord.depth)] - 1;
        --execrecord.depth;
        applysettings();
    }

    static std::string value(std::string_view name) {
        std::string v;
        getvar(name, v);
        return v;
    }
    // The names of the entries, oldest first.
    static std::string names() {
        std::string s;
        for (int k = 1; k <= varrecord.count; ++k) {
            if (k > 1) s += ' ';
            s += varrecord.names[static_cast<std::size_t>(k - 1)];
        }
        return s;
    }
    // Sets a variable as a statement would, the error flag cleared first as before every statement.
    void set(std::string_view name, std::string_view value, int mode = setanylevel) {
        clearerrflag();
        setvar(*ev, name, value, mode);
    }
};
