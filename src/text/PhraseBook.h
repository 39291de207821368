#pragma once

#include "platform/include/Ref.h"

#include <stdexcept>
#include <string>

class PhraseBookException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The message catalogue: a phrase for each code. Narrow codes are ISO 8859-1.
class PhraseBook {
public:
    virtual ~PhraseBook() = default;

    // Loads the files of "PhraseBookPath" on first use. A load that fails throws, and the next call starts again.
    static Ref<PhraseBook> instance();

    // An unknown code gives "*!*!*! Cannot find phrase - " and the code.
    static std::u16string get(const std::u16string& code);
    static std::u16string get(const std::string& code);
    static std::u16string get(const char16_t* code);
    static std::u16string get(const char* code);

    // An unknown code throws PhraseBookException.
    static std::u16string mustGet(const std::u16string& code);
    static std::u16string mustGet(const std::string& code);
    static std::u16string mustGet(const char16_t* code);
    static std::u16string mustGet(const char* code);

    // A null code pointer throws std::invalid_argument.
    virtual std::u16string getPhrase(const std::u16string& code) = 0;
    virtual std::u16string getPhrase(const std::string& code) = 0;
    virtual std::u16string getPhrase(const char16_t* code) = 0;
    virtual std::u16string getPhrase(const char* code) = 0;
    virtual std::u16string mustGetPhrase(const std::u16string& code) = 0;
    virtual std::u16string mustGetPhrase(const std::string& code) = 0;
    virtual std::u16string mustGetPhrase(const char16_t* code) = 0;
    virtual std::u16string mustGetPhrase(const char* code) = 0;

protected:
    // The text of a code pointer; a null one throws std::invalid_argument.
    template <class Char>
    static std::basic_string<Char> textOf(const Char* code);
};
