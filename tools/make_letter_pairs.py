#!/usr/bin/python3
"""Writes, as C++, how often each pair of letters follows in the words of each language's spelling dictionary.

    make_letter_pairs.py OUT.cpp DICTIONARY.dic...

Each DICTIONARY.dic is a Hunspell dictionary, its .aff beside it naming its character set and affix rules; the
language is the dictionary's name ("is_IS"). Most dictionaries list stems and lemmas with the flags of the endings and
beginnings they take, not the words text is written in ("biletojn", "gryname"): each entry read stands for the forms
its rules make of it, all of them sharing the weight of one entry, so that an entry of a hundred forms weighs no more
than one of a single form. A word is a run of letters and marks of a form, in small letters, begun and ended by a mark
of its edge (written 0). A pair that comes fewer than MIN_COUNT times is left out as chance. Each kept pair is written
with its cost, -log2 of its share of the language's pairs in eighths of a bit; a pair left out costs the language's
unknown cost, that of half a pair; its usual cost is the mean cost of a pair of its words. Of a dictionary of more than
MOST_ENTRIES entries, entries evenly spread through it are read; of an entry, its first MOST_FORMS forms, and of their
words MOST_WORDS or so evenly spread: as many tell the pairs as well as all, in a fraction of the time.
"""

import math
import multiprocessing
import os
import re
import sys
import unicodedata
from collections import Counter, defaultdict

MIN_COUNT = 2
MOST_ENTRIES = 15000
MOST_FORMS = 256
MOST_WORDS = 32
EIGHTHS = 8
PROCESSES = 3  # that read the dictionaries side by side


def charset(aff_path):
    with open(aff_path, "rb") as aff:
        for line in aff:
            fields = line.split()
            if len(fields) >= 2 and fields[0] == b"SET":
                return fields[1].decode("ascii").lower().replace("microsoft-", "")
    return "iso8859-1"


class Affixes:
    """A Hunspell dictionary's affix rules: the forms an entry's flags make of it. Rules that follow on others (a
    suffix's own flags) and forms of compounds are left out."""

    def __init__(self, aff_path, encoding):
        self.kind = "char"              # how flags are written: a character each, "long" (two), "num" (numbers)
        self.aliases = []               # AF: flag sets an entry names by their number
        self.rules = defaultdict(list)  # flag -> [rule]
        self.edges = {}                 # flag -> (suffix rules, prefix rules), each {the letter at the word's edge
                                        # its condition needs, or None for any: [rule]}
        self.full_strip = False
        self.no_word = set()            # flags of entries that are no word alone
        with open(aff_path, encoding=encoding, errors="replace") as aff:
            lines = [line.split() for line in aff]
        heads = set()
        for fields in lines:
            if not fields:
                continue
            key = fields[0]
            if key == "FLAG" and len(fields) > 1:
                self.kind = fields[1].lower()
            elif key == "FULLSTRIP":
                self.full_strip = True
        for fields in lines:
            if not fields:
                continue
            key = fields[0]
            if key == "AF" and len(fields) > 1 and not fields[1].isdigit():
                self.aliases.append(self.split(fields[1]))
            elif key in ("NEEDAFFIX", "ONLYINCOMPOUND", "FORBIDDENWORD", "PSEUDOROOT") and len(fields) > 1:
                self.no_word.add(fields[1])
            elif key in ("PFX", "SFX") and len(fields) >= 4:
                flag = fields[1]
                if (key, flag) not in heads and len(fields) == 4 and fields[3].isdigit() and fields[2] in "YN":
                    heads.add((key, flag))
                    continue
                strip = "" if fields[2] == "0" else fields[2]
                add = fields[3].split("/", 1)[0]
                add = "" if add == "0" else add
                condition = fields[4] if len(fields) > 4 else "."
                self.rules[flag].append(self.rule(key == "PFX", strip, add, condition))
        for flag, rules in self.rules.items():
            edges = (defaultdict(list), defaultdict(list))
            for rule in rules:
                for edge in rule[4]:
                    edges[rule[0]][edge].append(rule)
            self.edges[flag] = edges

    @staticmethod
    def rule(prefix, strip, add, condition):
        """A rule: whether it is a prefix, what it strips and adds, its condition at the word's edge as a pattern,
        and the letters that condition allows at the edge ({None} for any)."""
        elements = re.findall(r"\[\^?[^\]]*\]|.", condition)
        pattern = "".join(Affixes.pattern(element) for element in elements)
        regex = re.compile(("^" + pattern) if prefix else (pattern + "$"))
        edge = elements[0] if prefix else elements[-1] if elements else "."
        if edge.startswith("[") and not edge.startswith("[^"):
            letters = set(edge[1:-1])
        elif edge != "." and not edge.startswith("["):
            letters = {edge}
        else:
            letters = {None}
        return (prefix, strip, add, regex, letters)

    @staticmethod
    def pattern(element):
        """An element of a condition (a letter, "." or a class of letters, "[^…]" for any other) as a pattern."""
        if element == ".":
            return "."
        if element.startswith("[") and len(element) > 2:
            members = element[2:-1] if element.startswith("[^") else element[1:-1]
            return ("[^" if element.startswith("[^") else "[") + "".join(map(re.escape, members)) + "]"
        return re.escape(element)

    def split(self, flags):
        """The flags written in `flags`."""
        if self.kind == "long":
            return [flags[at:at + 2] for at in range(0, len(flags), 2)]
        if self.kind == "num":
            return [flag for flag in flags.split(",") if flag]
        return list(flags)

    def flags(self, text):
        """The flags of an entry, written after its slash."""
        if self.aliases and text.isdigit():
            index = int(text)
            return self.aliases[index - 1] if 0 < index <= len(self.aliases) else []
        return self.split(text)

    def forms(self, word, flags, most):
        """The forms the flags make of the word, the word itself first where it is one alone, `most` at most."""
        forms = [] if any(flag in self.no_word for flag in flags) else [word]
        if not word:
            return forms
        first, last = word[0], word[-1]
        for flag in flags:
            edges = self.edges.get(flag)
            if not edges:
                continue
            suffixes, prefixes = edges
            for prefix, strip, add, regex, _ in (prefixes.get(first, []) + prefixes.get(None, []) +
                                                 suffixes.get(last, []) + suffixes.get(None, [])):
                if len(strip) >= len(word) and not (self.full_strip and len(strip) == len(word)):
                    continue
                if prefix:
                    if word.startswith(strip) and regex.search(word):
                        forms.append(add + word[len(strip):])
                elif word.endswith(strip) and regex.search(word):
                    forms.append(word[:len(word) - len(strip)] + add)
                if len(forms) >= most:
                    return forms
        return forms


def words_of(entry, parting, known):
    """The runs of letters and marks of an entry; `parting` is filled with the characters that are neither, `known`
    with the characters seen."""
    for ch in set(entry) - known:
        known.add(ch)
        if unicodedata.category(ch)[0] not in "LM":
            parting[ord(ch)] = " "
    return entry.translate(parting).lower().split()


def pairs_of(dic_path):
    encoding = charset(os.path.splitext(dic_path)[0] + ".aff")
    affixes = Affixes(os.path.splitext(dic_path)[0] + ".aff", encoding)
    counts = Counter()
    parting, known = {}, set()
    with open(dic_path, encoding=encoding, errors="replace") as dic:
        lines = dic.readlines()[1:]  # after the entry count
        for line in lines[::max(1, len(lines) // MOST_ENTRIES)]:
            head = line.split("\t", 1)[0].split(" ", 1)[0].strip()
            entry, _, flags = head.partition("/")
            forms = " ".join(affixes.forms(entry, affixes.flags(flags), MOST_FORMS))
            words = list(dict.fromkeys(words_of(forms, parting, known)))
            words = words[::max(1, len(words) // MOST_WORDS)]
            pairs = Counter()
            for word in words:
                edged = "\0" + word + "\0"
                pairs.update(edged[at:at + 2] for at in range(len(edged) - 1))
            for pair, count in pairs.items():
                counts[pair] += count / len(words)
    return Counter({(ord(pair[0]), ord(pair[1])): count for pair, count in counts.items()
                    if max(map(ord, pair)) <= 0xFFFF})


def cost(share):
    return min(255, round(-math.log2(share) * EIGHTHS))


def main():
    out_path, dictionaries = sys.argv[1], sys.argv[2:]
    languages = []
    with multiprocessing.Pool(PROCESSES) as pool:
        all_counts = pool.map(pairs_of, dictionaries)
    for dic_path, counts in zip(dictionaries, all_counts):
        total = sum(counts.values())
        kept = sorted((first << 16 | second, cost(count / total))
                      for (first, second), count in counts.items() if count >= MIN_COUNT)
        name = os.path.splitext(os.path.basename(dic_path))[0]
        usual = round(sum(count / total * -math.log2(count / total) for count in counts.values()) * EIGHTHS)
        languages.append((name, kept, cost(0.5 / total), usual))
    with open(out_path, "w", encoding="utf-8") as out:
        out.write("// Generated by tools/make_letter_pairs.py from Debian's spelling dictionaries. Do not edit.\n")
        out.write('#include "ui/web/LetterPairs.h"\n\nnamespace ui {\nnamespace {\n\n')
        for index, (name, kept, _, _) in enumerate(languages):
            out.write("constexpr LetterPair kPairs%d[] = {  // %s\n" % (index, name))
            for start in range(0, len(kept), 6):
                out.write("    " + " ".join("{0x%08X, %d}," % pair for pair in kept[start:start + 6]) + "\n")
            out.write("};\n\n")
        out.write("constexpr LanguagePairs kLanguages[] = {\n")
        for index, (name, _, unknown, usual) in enumerate(languages):
            out.write('    {"%s", kPairs%d, %d, %d},\n' % (name, index, unknown, usual))
        out.write("};\n\n}  // namespace\n\n")
        out.write("std::span<const LanguagePairs> languagePairs() { return kLanguages; }\n\n}  // namespace ui\n")


if __name__ == "__main__":
    main()
