#pragma once

#include "Platform/Text/PLSpellChecker.h"

// Reads what the checker remembers, for tests that hold when words are checked.
class PLSpellCheckerProbe {
public:
    static qsizetype rememberedWords(const PLSpellChecker& checker) { return checker.m_verdicts.size(); }
};
