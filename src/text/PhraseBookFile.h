/*
 * Declares the catalogue that is backed by files. The constructor fills the map through the
 * private methods, and the public ones only look codes up in it, with narrow codes and pointers
 * converted to wide strings first.
 */
#pragma once

#include "text/PhraseBook.h"

#include <map>

// Reads every phrase file when it is made; docs/formats/text-files.md has the format.
class PhraseBookFile final : public PhraseBook {
public:
    // Throws PhraseBookException when no file is found, or when one cannot be read or has a bad
    // line.
    PhraseBookFile();

    std::u16string getPhrase(const std::u16string& code) override;
    std::u16string getPhrase(const std::string& code) override;
    std::u16string getPhrase(const char16_t* code) override;
    std::u16string getPhrase(const char* code) override;
    std::u16string mustGetPhrase(const std::u16string& code) override;
    std::u16string mustGetPhrase(const std::string& code) override;
    std::u16string mustGetPhrase(const char16_t* code) override;
    std::u16string mustGetPhrase(const char* code) override;

private:
    void loadFile(const std::u16string& path);
    template <class Char, class Decode>
    void loadLines(std::basic_string_view<Char> content, const std::u16string& separator, const Decode& decode);
    // Throws when the code is already present.
    void addPhrase(const std::u16string& code, const std::u16string& phrase);

    std::map<std::u16string, std::u16string> m_phrases;
};
