/*
 * Gives static access to the one shared catalogue, which is a PhraseBookFile. Each static call
 * fetches the instance and passes the code on to the matching virtual method. The pointer forms
 * turn their argument into a string first, so a null code throws before any phrase file is loaded.
 */
#include "text/PhraseBook.h"

#include "platform/include/ProcessWide.h"
#include "text/PhraseBookFile.h"

Ref<PhraseBook> PhraseBook::instance() {
    return sharedInstance<PhraseBookFile>();
}

std::u16string PhraseBook::get(const std::u16string& code) {
    return instance()->getPhrase(code);
}

std::u16string PhraseBook::get(const std::string& code) {
    return instance()->getPhrase(code);
}

std::u16string PhraseBook::get(const char16_t* code) {
    return get(textOf(code));
}

std::u16string PhraseBook::get(const char* code) {
    return get(textOf(code));
}

std::u16string PhraseBook::mustGet(const std::u16string& code) {
    return instance()->mustGetPhrase(code);
}

std::u16string PhraseBook::mustGet(const std::string& code) {
    return instance()->mustGetPhrase(code);
}

std::u16string PhraseBook::mustGet(const char16_t* code) {
    return mustGet(textOf(code));
}

std::u16string PhraseBook::mustGet(const char* code) {
    return mustGet(textOf(code));
}

template <class Char>
std::basic_string<Char> PhraseBook::textOf(const Char* code) {
    // Must precede the return, because building a string from a null pointer is undefined.
    PARAMETER_TEST(code);
    return code;
}

// The template's body is visible only here, while PhraseBookFile.cpp calls it too, so both forms
// must be instantiated for the linker.
template std::string PhraseBook::textOf(const char*);
template std::u16string PhraseBook::textOf(const char16_t*);
