// Tokeniser of script source text: numbers, strings, identifiers, keywords and operators.
// Tracks line, column and whether a line break preceded the current token.
#pragma once

#include <string>

#include "squirrel/squirrel.h"

enum SQToken {
    TK_IDENTIFIER = 258,
    TK_STRING_LITERAL,
    TK_INTEGER,
    TK_FLOAT,
    TK_BASE,
    TK_DELETE,
    TK_EQ,
    TK_NE,
    TK_LE,
    TK_GE,
    TK_SWITCH,
    TK_ARROW,
    TK_AND,
    TK_OR,
    TK_IF,
    TK_ELSE,
    TK_WHILE,
    TK_BREAK,
    TK_FOR,
    TK_DO,
    TK_NULL,
    TK_FOREACH,
    TK_IN,
    TK_NEWSLOT,
    TK_MODULO,
    TK_LOCAL,
    TK_CLONE,
    TK_FUNCTION,
    TK_RETURN,
    TK_TYPEOF,
    TK_UMINUS,
    TK_PLUSEQ,
    TK_MINUSEQ,
    TK_CONTINUE,
    TK_YIELD,
    TK_TRY,
    TK_CATCH,
    TK_THROW,
    TK_SHIFTL,
    TK_SHIFTR,
    TK_RESUME,
    TK_DOUBLE_COLON,
    TK_CASE,
    TK_DEFAULT,
    TK_THIS,
    TK_PLUSPLUS,
    TK_MINUSMINUS,
    TK_3WAYSCMP,
    TK_USHIFTR,
    TK_CLASS,
    TK_EXTENDS,
    TK_CONSTRUCTOR,
    TK_INSTANCEOF,
    TK_VARPARAMS,
    TK___LINE__,
    TK___FILE__,
    TK_TRUE,
    TK_FALSE,
    TK_MULEQ,
    TK_DIVEQ,
    TK_MODEQ,
    TK_ATTR_OPEN,
    TK_ATTR_CLOSE,
    TK_STATIC,
    TK_ENUM,
    TK_CONST,
    TK_EOB = 0
};

struct SQCompileError {
    std::string msg;
};

class SQLexer {
public:
    SQLexer(const char* src, SQInteger len);
    // Reads the next token into token/svalue/nvalue/fvalue; throws SQCompileError.
    int lex();
    [[noreturn]] void error(const std::string& msg);
    static const char* token_text(int tok);

    int token = 0;
    int prevtoken = 0;
    bool nl_before = false;
    std::string svalue;
    SQInteger nvalue = 0;
    float fvalue = 0;
    SQInteger line = 1;
    SQInteger col = 1;
    SQInteger token_line = 1;
    SQInteger prev_token_line = 1; // line of the token before the current one

private:
    int cur() const { return pos < len ? (unsigned char)src[pos] : 0; }
    void next();
    int read_string(int delim, bool verbatim);
    int read_number();
    int read_id();
    void block_comment();
    void add_utf8(unsigned long cp);

    const char* src;
    SQInteger len;
    SQInteger pos = 0;
};
