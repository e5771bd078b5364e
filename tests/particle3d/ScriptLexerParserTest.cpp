/*
 * Checks the script pipeline stage by stage: text to tokens, tokens to a tree of concrete nodes,
 * and that tree to the abstract nodes that translators read. Small helpers turn tokens and trees
 * into short strings, so that whole results can be compared in tables. The compiler is a shared
 * instance that caches by name, which is why the compiler tests give each script its own name. The
 * fixed keyword table is checked at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Log.h"
#include "particle3d/pu/script/PUScriptCompiler.h"
#include "particle3d/pu/script/PUScriptKeywordTable.h"
#include "particle3d/pu/script/PUScriptLexer.h"
#include "particle3d/pu/script/PUScriptParser.h"

namespace engine::test {
namespace {

// Tokens written as "<kind letter><lexeme>": { } : $ w(ord) q(uoted) n(ewline, no lexeme).
std::vector<std::string> lex(const std::string& text) {
    PUScriptTokenList tokens;
    // The lexer fills the list passed in; the file name is stamped on the tokens and matters for
    // messages, not for the splitting.
    PUScriptLexer().openLexer(text, "test.pu", tokens);
    std::vector<std::string> out;
    for (const auto& token : tokens) {
        switch (token->type) {
        case PUScriptTokenType::LeftBrace: out.push_back("{"); break;
        case PUScriptTokenType::RightBrace: out.push_back("}"); break;
        case PUScriptTokenType::Colon: out.push_back(":"); break;
        // The dollar sign is cut off and put back, so a lone dollar comes out as "$" and "$var" as
        // "$var".
        case PUScriptTokenType::Variable: out.push_back("$" + token->lexeme.substr(1)); break;
        case PUScriptTokenType::Word: out.push_back("w" + token->lexeme); break;
        case PUScriptTokenType::Quote: out.push_back("q" + token->lexeme); break;
        case PUScriptTokenType::Newline: out.push_back("n"); break;
        }
    }
    return out;
}

struct LexCase {
    const char* text;
    std::vector<std::string> tokens;
};

TEST(ScriptLexer, splits_texts_into_the_tokens_of_the_table) {
    // Position decides what a sign means. In "a{b}" the brace ends a word and stands alone, but in
    // "x {scale" it opens a word and stays part of it; the colon acts alike in "a:b" and ":base".
    // A line comment swallows its own line end, so "emission_rate 5 // rate" and the line after it
    // have no newline token between them. Inside a word, "//" and quotes are ordinary characters.
    const LexCase cases[] = {
        {"", {}},
        {"// only a comment\n\n/* and a block */\n", {"n"}},
        {"a{b}", {"wa", "{", "wb", "}"}},
        {"x {scale", {"wx", "w{scale"}},
        {"x :base", {"wx", "w:base"}},
        {"a:b", {"wa", ":", "wb"}},
        {"a : b", {"wa", ":", "wb"}},
        {"emission_rate 5 // rate\ntime_to_live 2", {"wemission_rate", "w5", "wtime_to_live", "w2"}},
        {"a\n// whole line\nb", {"wa", "n", "wb"}},
        {"/**/text", {"wtext"}},
        {"/* c */// line\nb", {"wb"}},
        {"\"a\\\"b\"", {"q\"a\"b\""}},
        {"\"a\\nb\"", {"q\"a\\nb\""}},
        {"$ x", {"$", "wx"}},
        {"$var value", {"$var", "wvalue"}},
        {"a//b c", {"wa//b", "wc"}},
        {"word\"q\"", {"wword\"q\""}},
    };
    for (const LexCase& c : cases) {
        EXPECT_EQ(lex(c.text), c.tokens) << "text: " << c.text;
    }
}

TEST(ScriptLexer, counts_lines_alike_for_crlf_and_lf_and_stamps_the_closing_line) {
    for (const char* text : {"a\nb\nc", "a\r\nb\r\nc"}) {
        PUScriptTokenList tokens;
        PUScriptLexer().openLexer(text, "f.pu", tokens);
        // The five tokens are a, newline, b, newline, c, so the words sit at 0, 2 and 4. CRLF must
        // give one newline token and not two.
        ASSERT_EQ(tokens.size(), 5u);
        EXPECT_EQ(tokens[0]->line, 1u);
        EXPECT_EQ(tokens[2]->line, 2u);
        EXPECT_EQ(tokens[4]->line, 3u);
        EXPECT_EQ(tokens[4]->file, "f.pu");
    }
    PUScriptTokenList tokens;
    PUScriptLexer().openLexer("\"a\nb\" c\rd", "f.pu", tokens);
    // The tokens are the quoted string, c, a newline for the CR, and d.
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[0]->line, 2u);  // the quoted string ends on line 2
    EXPECT_EQ(tokens[3]->line, 3u);  // a lone CR ends a line
}

TEST(ScriptLexer, drops_an_unterminated_string_but_keeps_the_tokens_before_it) {
    EXPECT_EQ(lex("a b \"never closed"), (std::vector<std::string>{"wa", "wb"}));
}

// The tree as nested text: "word(child child)" with braces shown as { and }.
std::string describe(const PUConcreteNode& node) {
    // Works depth first: a node prints its token, then its children in brackets, so "a 1" becomes
    // "a(1)". Quoted tokens get single quotes to tell them from words.
    std::string text = node.token;
    if (node.type == PUConcreteNodeType::Quote) text = "'" + text + "'";
    if (!node.children.empty()) {
        text += "(";
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            text += (i ? " " : "") + describe(*node.children[i]);
        }
        text += ")";
    }
    return text;
}

std::string parse(const std::string& text) {
    // Runs lexer and parser together and joins the top-level nodes with " | ", which makes visible
    // where one statement ends and the next begins.
    PUScriptTokenList tokens;
    PUScriptLexer().openLexer(text, "test.pu", tokens);
    PUConcreteNodeList nodes;
    PUScriptParser().parse(nodes, tokens);
    std::string out;
    for (const auto& node : nodes) {
        out += (out.empty() ? "" : " | ") + describe(*node);
    }
    return out;
}

TEST(ScriptParser, builds_the_parse_trees_of_the_table) {
    // The contents of a block hang below the "{" node, while "}" is its sibling: "rate 5 }" gives
    // "{(rate(5)) }". A newline before "{" does not end the object, base names hang below the
    // colon, and "from" is dropped from an import. A quote or variable that starts a statement is
    // skipped, so the statement begins at the first word.
    const std::pair<const char*, const char*> cases[] = {
        {"a 1\nb 2", "a(1) | b(2)"},
        {"emitter Box\n{\n}", "emitter(Box { })"},
        {"emitter Box { }", "emitter(Box { })"},
        {"t\n{\n  rate 5 }\nnext", "t({(rate(5)) }) | next"},
        {"set $v word", "set($v word)"},
        {"import \"a b\" from \"c\"", "import('a b' 'c')"},
        {"affector Scale s : base other", "affector(Scale s :(base other))"},
        {"\"quoted\" $var word 1", "word(1)"},
        {"}", "}"},
        {"m { t { p { x 1 } } }", "m({(t({(p({(x(1)) })) })) })"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse(c.first), c.second) << "text: " << c.first;
    }
}

TEST(ScriptParser, survives_statements_cut_short_by_the_end_of_the_file) {
    // These texts stop where a statement still expects a token, or, as in the last one, close more
    // blocks than they open.
    for (const char* text : {"import", "import a from", "set", "set $v", "a :", "x {", "{ } } }"}) {
        EXPECT_NO_FATAL_FAILURE(parse(text)) << text;
    }
    EXPECT_EQ(parse("a :"), "a(:)");
}

TEST(ScriptParser, reports_a_block_left_open_once_with_its_line) {
    std::vector<std::string> logged;
    // The listener holds a reference to a local vector, so it is removed before the assertions,
    // which may leave the function early.
    setLogListener([&logged](const std::string& line) { logged.push_back(line); });
    parse("system s\n{\n  technique\n  {\n    emitter Point { }\n");
    setLogListener(nullptr);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("test.pu:2: block is not closed"), std::string::npos);
}

TEST(ScriptParser, stops_at_blocks_nested_too_deeply) {
    std::string deep;
    // A level prints as "a({(" plus two closing brackets, about 6 characters, so a full tree of
    // 10000 levels would need some 60000. A result below 10000 shows that the parser gave up
    // early.
    for (int i = 0; i < 10000; ++i) deep += "a {\n";
    std::string tree = parse(deep);
    EXPECT_FALSE(tree.empty());
    EXPECT_LT(tree.size(), 10000u);
}

const PUAbstractNodeList* compileText(const std::string& text, const std::string& name) {
    // Drops the first-time flag for tests that don't need it. The name is the cache key: reusing
    // one returns the earlier nodes, whatever the new text says.
    bool first = false;
    return PUScriptCompiler::getInstance()->compileText(text, name, first);
}

TEST(ScriptCompiler, converts_objects_properties_and_atoms) {
    const PUAbstractNodeList* nodes = compileText(
        "set $v 1\n"
        "affector Scale extra : base\n"
        "{\n"
        "    xyz_scale 1 2 3\n"
        "    emitter \"Box\" { }\n"
        "    technique { }\n"
        "}\n",
        "memory:compile_shapes.pu");
    ASSERT_NE(nodes, nullptr);
    ASSERT_EQ(nodes->size(), 2u);
    auto* set = static_cast<PUPropertyAbstractNode*>((*nodes)[0].get());
    // The static cast checks nothing, so the node type is asserted before the property's fields
    // are used.
    ASSERT_EQ(set->type, PUAbstractNodeType::Property);
    EXPECT_EQ(set->name, "set");
    ASSERT_EQ(set->values.size(), 2u);
    EXPECT_EQ(set->values[0]->getValue(), "$v");

    auto* affector = static_cast<PUObjectAbstractNode*>((*nodes)[1].get());
    ASSERT_EQ(affector->type, PUAbstractNodeType::Object);
    EXPECT_EQ(affector->cls, "affector");
    EXPECT_EQ(affector->name, "Scale");
    // The word after the type is the name; what follows goes into the values. The base name is not
    // a value of its own, so "extra : base" counts two.
    ASSERT_EQ(affector->values.size(), 2u);
    EXPECT_EQ(affector->values[0]->getValue(), "extra");
    EXPECT_EQ(affector->values[1]->getValue(), ":");
    EXPECT_EQ(affector->values[0]->line, 2u);
    ASSERT_EQ(affector->children.size(), 3u);
    auto* scale = static_cast<PUPropertyAbstractNode*>(affector->children[0].get());
    EXPECT_EQ(scale->values.size(), 3u);
    EXPECT_EQ(scale->parent, affector);
    auto* emitter = static_cast<PUObjectAbstractNode*>(affector->children[1].get());
    // A quoted word is not taken as the name. It lands in the values and the name stays empty.
    EXPECT_EQ(emitter->name, "");
    ASSERT_EQ(emitter->values.size(), 1u);
    EXPECT_EQ(emitter->values[0]->getValue(), "Box");
    EXPECT_EQ(static_cast<PUObjectAbstractNode*>(affector->children[2].get())->name, "");

    auto copy = affector->clone();
    EXPECT_EQ(static_cast<PUObjectAbstractNode*>(copy.get())->children.size(), 3u);
}

TEST(ScriptCompiler, caches_by_path_and_caches_nothing_for_an_empty_script) {
    bool first = false;
    const PUAbstractNodeList* once = PUScriptCompiler::getInstance()->compileText("a 1", "memory:cached.pu", first);
    EXPECT_TRUE(first);
    // The text differs but the name is the same, so the nodes of "a 1" come back and the flag
    // turns false.
    const PUAbstractNodeList* twice = PUScriptCompiler::getInstance()->compileText("b 2", "memory:cached.pu", first);
    EXPECT_FALSE(first);
    EXPECT_EQ(once, twice);
    EXPECT_EQ(PUScriptCompiler::getInstance()->compile("/no/such/file.pu", first), nullptr);
    EXPECT_TRUE(first);
    // A failed load leaves no entry behind, so the second try is again reported as the first.
    EXPECT_EQ(PUScriptCompiler::getInstance()->compile("/no/such/file.pu", first), nullptr);
    EXPECT_TRUE(first);
}

TEST(ScriptKeywordTable, holds_the_fixed_words_case_sensitively) {
    EXPECT_STREQ(PUScriptKeywordTable::at(0), "group_mask");
    EXPECT_STREQ(PUScriptKeywordTable::at(379), "Box");
    // "Box" and "box" are separate entries, whereas "sphere" in lower case has none.
    EXPECT_STREQ(PUScriptKeywordTable::at(246), "box");
    EXPECT_STREQ(PUScriptKeywordTable::at(422), "scene_node_position");
    // The last word is at 422; one past it gives null instead of reading beyond the table.
    EXPECT_EQ(PUScriptKeywordTable::at(423), nullptr);
    EXPECT_TRUE(PUScriptKeywordTable::contains("Sphere"));
    EXPECT_FALSE(PUScriptKeywordTable::contains("sphere"));
    EXPECT_STREQ(PUScriptKeywordTable::materialAt(26), "mirror");
    EXPECT_TRUE(PUScriptKeywordTable::containsMaterialWord("scene_blend"));
}

}  // namespace
}  // namespace engine::test
