// The change notes of the About window, oldest first: one dated note per item, or a
// continuation of the note above it, indented with blanks. UTF-8.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace trel {

inline constexpr std::array<std::string_view, 33> kAboutNotes{
    "2026-12-14  jezgra: riječi, abeceda, kompaktni zapis,",
    "            unarne i binarne operacije, šest mjera",
    "2026-12-14  evaluator korisničkih definicija i trelc,",
    "            kalkulator riječi iz naredbenog retka",
    "2026-12-14  naredbe i povijest bez prozora; skripte",
    "            za gradnju, pokretanje i testove",
    "2026-12-14  knjižnica funkcija: names.txt i funcs.txt",
    "            čitaju se i spremaju bez gubitaka",
    "2026-12-14  pomoć na hrvatskom (trelhelp.html)",
    "2026-12-14  prozor: tri operanda, mjere, abeceda i",
    "            opcije koje se pamte u quor.ini",
    "2026-12-14  brzo skraćivanje, mjereno uz izravni oblik",
    "2026-12-14  korisničke funkcije u prozoru",
    "2026-12-14  quor.ini se sprema preko privremene kopije",
    "2026-12-14  instalacija kao program radne površine",
    "2026-12-14  izbornici operacija iz tablice, prečaci iz",
    "            svakog polja, V evaluacija, Edit i Program",
    "2026-12-14  dugi reci povijesti skraćeni u prikazu,",
    "            a biraju se i kopiraju cijeli",
    "2026-12-14  ograničenje duljine raspisane riječi",
    "2026-12-14  signal za kraj (odjava) sprema funkcije",
    "2026-12-14  dugi izračuni u jezgri mogu se prekinuti",
    "            i javljaju koliko su odmakli",
    "2026-12-14  evaluator u jednom prolazu: duboke",
    "            definicije u ograničenoj memoriji",
    "2026-12-14  brzo skraćivanje i periodičnih riječi",
    "2026-12-14  naredbe računaju u pozadini; Escape prekida",
    "2026-12-14  trelc: --help, --version, --list, --function",
    "2026-12-14  Slika riječi: put vrijednosti slova",
    "            aktivnog operanda (Program, Ctrl+L)",
    "2026-12-14  trelc: priručnik i dovršavanje u bashu",
    "2026-12-14  tipkovnica i čitač zaslona: Alt+slovo, F6,",
    "            imena kontrola; hrvatski standardni gumbi",
};

// A missing initialiser would quietly show an empty line at the end of the list.
static_assert(std::ranges::none_of(kAboutNotes,
                                   [](std::string_view note) { return note.empty(); }));

}  // namespace trel
