<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="hr_HR">
<context>
    <name>Platform</name>
    <message>
        <source>Pokušaj ponovo</source>
        <translation>Try again</translation>
    </message>
    <message>
        <source>Spremi u drugu mapu…</source>
        <translation>Save to another folder…</translation>
    </message>
    <message>
        <source>Zatvori bez spremanja</source>
        <translation>Close without saving</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Radna mapa %1 ne može se koristiti: %2.</source>
        <translation>The working folder %1 cannot be used: %2.</translation>
    </message>
    <message>
        <source>U radnu mapu %1 ne može se pisati: %2. Korisničke funkcije dodane u ovom radu moći će se spremiti samo u drugu mapu.</source>
        <translation>The working folder %1 cannot be written to: %2. User functions added in this run can be saved only to another folder.</translation>
    </message>
    <message>
        <source>Radna mapa %1 ne može se napraviti ni otvoriti: %2. Program radi u mapi %3.</source>
        <translation>The working folder %1 can be neither made nor opened: %2. The program works in the folder %3.</translation>
    </message>
</context>
<context>
    <name>trel::Glyphs</name>
    <message>
        <source>polovica razlike λ − Δ, (λ − Δ) / 2</source>
        <translation>half the difference λ − Δ, (λ − Δ) / 2</translation>
    </message>
    <message>
        <source>polovica zbroja λ + Δ, (λ + Δ) / 2</source>
        <translation>half the sum λ + Δ, (λ + Δ) / 2</translation>
    </message>
    <message>
        <source>naizmjenični zbroj: razmaci susjednih slova zbrojeni naizmjence s predznacima −, +, −, + …</source>
        <translation>alternating sum: the steps between neighbouring letters added with the signs −, +, −, + … in turn</translation>
    </message>
    <message>
        <source>raspon krajeva: vrijednost zadnjeg slova minus vrijednost prvog</source>
        <translation>end span: the value of the last letter minus the value of the first</translation>
    </message>
    <message>
        <source>klasa krajeva: dva znaka od A, B i C prema tome u kojoj su polovici abecede prvo i zadnje slovo riječi; prazna riječ ima --</source>
        <translation>end class: two of the signs A, B and C, by the half of the alphabet the first and the last letter of the word are in; the empty word has --</translation>
    </message>
    <message>
        <source>duljina riječi u punom zapisu (veliko slovo broji se dvaput); crvena kad je neparna</source>
        <translation>length of the word in full notation (a capital letter counts twice); red when odd</translation>
    </message>
</context>
<context>
    <name>trel::Messages</name>
    <message>
        <source>Izračun je prekinut</source>
        <translation>The calculation was stopped</translation>
    </message>
    <message>
        <source>Zatvorena zagrada bez otvorene</source>
        <translation>A closing parenthesis without an opening one</translation>
    </message>
    <message>
        <source>Previše poziva: definicija se ne završava</source>
        <translation>Too many calls: the definition does not end</translation>
    </message>
    <message>
        <source>Rezultat bi bio predug: više od %1 slova</source>
        <translation>The result would be too long: more than %1 letters</translation>
    </message>
    <message>
        <source>Datoteka %1 ne može se zapisati</source>
        <translation>Unable to write to %1</translation>
    </message>
</context>
<context>
    <name>trel::OperandField</name>
    <message>
        <source>…[%1 slovo]…</source>
        <translation>…[%1 letter]…</translation>
    </message>
    <message>
        <source>…[%1 slova]…</source>
        <translation>…[%1 letters]…</translation>
    </message>
    <message>
        <source>Početak i kraj duge riječi; cijelu pokazuje Pregled riječi (Ctrl+R)</source>
        <translation>The beginning and the end of a long word; Word viewer (Ctrl+R) shows all of it</translation>
    </message>
</context>
<context>
    <name>trel::Operations</name>
    <message>
        <source>Skrati</source>
        <translation>Shorten</translation>
    </message>
    <message>
        <source>E  obrni</source>
        <translation>E  reverse</translation>
    </message>
    <message>
        <source>D  dual</source>
        <translation>D  dual</translation>
    </message>
</context>
<context>
    <name>trel::TForm1</name>
    <message>
        <source>&amp;Program</source>
        <translation>&amp;Program</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>&amp;Unarne operacije</source>
        <translation>&amp;Unary operations</translation>
    </message>
    <message>
        <source>&amp;Binarne operacije</source>
        <translation>&amp;Binary operations</translation>
    </message>
    <message>
        <source>Automatsko skraćivanje</source>
        <translation>Automatic shortening</translation>
    </message>
    <message>
        <source>Pisanje povijesti</source>
        <translation>Write history</translation>
    </message>
    <message>
        <source>  korisničke funkcije </source>
        <translation>  user functions </translation>
    </message>
    <message>
        <source>Povuci&amp;Potegni</source>
        <translation>Drag&amp;Drop</translation>
    </message>
    <message>
        <source>operanda %1</source>
        <translation>of operand %1</translation>
    </message>
    <message>
        <source>Oznaka %1 %2</source>
        <translation>Symbol %1 %2</translation>
    </message>
    <message>
        <source> Abeceda </source>
        <translation> Alphabet </translation>
    </message>
    <message>
        <source>od...</source>
        <translation>from...</translation>
    </message>
    <message>
        <source>do...</source>
        <translation>to...</translation>
    </message>
    <message>
        <source>&amp;od</source>
        <translation>fr&amp;om</translation>
    </message>
    <message>
        <source>do</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Okomiti klizač: %1</source>
        <translation>Vertical scroll bar: %1</translation>
    </message>
    <message>
        <source>Vodoravni klizač: %1</source>
        <translation>Horizontal scroll bar: %1</translation>
    </message>
    <message>
        <source>Operand %1</source>
        <translation>Operand %1</translation>
    </message>
    <message>
        <source>Povijest operanda %1</source>
        <translation>History of operand %1</translation>
    </message>
    <message>
        <source>Riječ operanda %1; popis ispod nje su raniji rezultati</source>
        <translation>The word of operand %1; the list below it holds earlier results</translation>
    </message>
    <message>
        <source>Okvir operanda %1</source>
        <translation>Frame of operand %1</translation>
    </message>
    <message>
        <source>Povuci i ispusti operand %1</source>
        <translation>Drag and drop operand %1</translation>
    </message>
    <message>
        <source>Povuci mišem na drugi operand: zamjena riječi, s Ctrl kopija</source>
        <translation>Drag with the mouse onto another operand: the words swap, with Ctrl a copy</translation>
    </message>
    <message>
        <source>Prvo slovo abecede</source>
        <translation>First letter of the alphabet</translation>
    </message>
    <message>
        <source>Popis prvih slova</source>
        <translation>List of first letters</translation>
    </message>
    <message>
        <source>Abeceda počinje ovim slovom ili znamenkom</source>
        <translation>The alphabet starts with this letter or digit</translation>
    </message>
    <message>
        <source>Zadnje slovo abecede</source>
        <translation>Last letter of the alphabet</translation>
    </message>
    <message>
        <source>Popis zadnjih slova</source>
        <translation>List of last letters</translation>
    </message>
    <message>
        <source>Abeceda završava ovim slovom ili znamenkom</source>
        <translation>The alphabet ends with this letter or digit</translation>
    </message>
    <message>
        <source>Slova abecede</source>
        <translation>Letters of the alphabet</translation>
    </message>
    <message>
        <source>Sva slova trenutne abecede</source>
        <translation>All letters of the current alphabet</translation>
    </message>
    <message>
        <source>Granice abecede</source>
        <translation>Bounds of the alphabet</translation>
    </message>
    <message>
        <source>Abeceda</source>
        <translation>Alphabet</translation>
    </message>
    <message>
        <source>Korisničke funkcije</source>
        <translation>User functions</translation>
    </message>
    <message>
        <source>Dodaj novu funkciju</source>
        <translation>Add a new function</translation>
    </message>
    <message>
        <source>Odabrana funkcija pokazuje svoju definiciju i računa se gumbom Izračunaj</source>
        <translation>The selected function shows its definition and is evaluated with the Evaluate button</translation>
    </message>
    <message>
        <source>korisničke funkcije</source>
        <translation>user functions</translation>
    </message>
    <message>
        <source>Definicija odabrane funkcije</source>
        <translation>Definition of the selected function</translation>
    </message>
    <message>
        <source>Izbriši funkciju</source>
        <translation>Delete function</translation>
    </message>
    <message>
        <source>Briše odabranu funkciju nakon potvrde</source>
        <translation>Deletes the selected function after confirmation</translation>
    </message>
    <message>
        <source>Izračunaj</source>
        <translation>Evaluate</translation>
    </message>
    <message>
        <source>Računa odabranu funkciju nad argumentima; rezultat ide u aktivni operand</source>
        <translation>Evaluates the selected function on the arguments; the result goes to the active operand</translation>
    </message>
    <message>
        <source>Argument %1</source>
        <translation>Argument %1</translation>
    </message>
    <message>
        <source>Riječ koja u definiciji stoji kao %1</source>
        <translation>The word that stands for %1 in the definition</translation>
    </message>
    <message>
        <source>Ime nove funkcije</source>
        <translation>Name of the new function</translation>
    </message>
    <message>
        <source>Definicija nove funkcije</source>
        <translation>Definition of the new function</translation>
    </message>
    <message>
        <source>dodaj funkciju</source>
        <translation>add function</translation>
    </message>
    <message>
        <source>Dodaje funkciju s upisanim imenom i definicijom na kraj popisa</source>
        <translation>Adds a function with the typed name and definition at the end of the list</translation>
    </message>
    <message>
        <source>Zapis izračuna</source>
        <translation>Calculation log</translation>
    </message>
    <message>
        <source>Koraci izračuna korisničkih funkcija; dvoklik ga briše</source>
        <translation>The steps of evaluating user functions; a double click clears it</translation>
    </message>
    <message>
        <source>zapis izračuna</source>
        <translation>calculation log</translation>
    </message>
    <message>
        <source>Pomoć</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Dokument pomoći nije pronađen: %1</source>
        <translation>Help document not found: %1</translation>
    </message>
    <message>
        <source>skraćivanje</source>
        <translation>shortening</translation>
    </message>
    <message>
        <source>množenje</source>
        <translation>multiplication</translation>
    </message>
    <message>
        <source>evaluacija</source>
        <translation>evaluation</translation>
    </message>
    <message>
        <source>Traka stanja</source>
        <translation>Status bar</translation>
    </message>
    <message>
        <source>Tekući izračun</source>
        <translation>Current calculation</translation>
    </message>
    <message>
        <source>Napredak izračuna</source>
        <translation>Progress of the calculation</translation>
    </message>
    <message>
        <source>Prekini</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Prekini izračun (Esc)</source>
        <translation>Stop the calculation (Esc)</translation>
    </message>
    <message>
        <source>Još se računa %1. Pričekajte ili prekinite izračun (Esc).</source>
        <translation>%1 is still being calculated. Wait or stop the calculation (Esc).</translation>
    </message>
    <message>
        <source>prekidam…</source>
        <translation>stopping…</translation>
    </message>
    <message>
        <source>računam</source>
        <translation>calculating</translation>
    </message>
    <message>
        <source>Izračun je prekinut (%1); ništa nije promijenjeno.</source>
        <translation>The calculation was stopped (%1); nothing was changed.</translation>
    </message>
    <message>
        <source>Što je novo?</source>
        <translation>What&apos;s new?</translation>
    </message>
    <message>
        <source>Pozovi Word</source>
        <translation>Start Word</translation>
    </message>
    <message>
        <source>Izlaz</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Izađi iz programa</source>
        <translation>Exit the program</translation>
    </message>
    <message>
        <source>Copy povijest</source>
        <translation>Copy history</translation>
    </message>
    <message>
        <source>Izbriši povijest</source>
        <translation>Delete history</translation>
    </message>
    <message>
        <source>Sve</source>
        <translation>All</translation>
    </message>
    <message>
        <source>V  evaluacija</source>
        <translation>V  evaluation</translation>
    </message>
    <message>
        <source>Unarna operacija </source>
        <translation>Unary operation </translation>
    </message>
    <message>
        <source>Binarna operacija </source>
        <translation>Binary operation </translation>
    </message>
    <message>
        <source>V evaluacija</source>
        <translation>V evaluation</translation>
    </message>
    <message>
        <source>Izaći iz programa?</source>
        <translation>Exit the program?</translation>
    </message>
    <message>
        <source>Zaista?</source>
        <translation>Really?</translation>
    </message>
    <message>
        <source>Spremi sliku riječi…</source>
        <translation>Save word picture…</translation>
    </message>
    <message>
        <source>Spremi sliku aktivnog operanda kao PNG ili SVG</source>
        <translation>Save the picture of the active operand as PNG or SVG</translation>
    </message>
    <message>
        <source>Spremi zapis…</source>
        <translation>Save log…</translation>
    </message>
    <message>
        <source>Spremi zapis izračuna u tekstnu datoteku</source>
        <translation>Save the calculation log to a text file</translation>
    </message>
    <message>
        <source>Spremi povijest</source>
        <translation>Save history</translation>
    </message>
    <message>
        <source>Operand 1</source>
        <translation>Operand 1</translation>
    </message>
    <message>
        <source>Operand 2</source>
        <translation>Operand 2</translation>
    </message>
    <message>
        <source>Operand 3</source>
        <translation>Operand 3</translation>
    </message>
    <message>
        <source>Copy mjere</source>
        <translation>Copy measures</translation>
    </message>
    <message>
        <source>Kopiraj šest mjera aktivnog operanda u jedan redak; sa Shiftom i njihova imena</source>
        <translation>Copy the six measures of the active operand as one line; with Shift, their names too</translation>
    </message>
    <message>
        <source>Datoteka %1 nije spremljena: %2</source>
        <translation>File %1 was not saved: %2</translation>
    </message>
    <message>
        <source>slika-rijeci</source>
        <translation>word-picture</translation>
    </message>
    <message>
        <source>Spremi sliku riječi</source>
        <translation>Save word picture</translation>
    </message>
    <message>
        <source>PNG slika (*.png)</source>
        <translation>PNG image (*.png)</translation>
    </message>
    <message>
        <source>SVG crtež (*.svg)</source>
        <translation>SVG drawing (*.svg)</translation>
    </message>
    <message>
        <source>Slika riječi</source>
        <translation>Word picture</translation>
    </message>
    <message>
        <source>zapis</source>
        <translation>log</translation>
    </message>
    <message>
        <source>Spremi zapis</source>
        <translation>Save log</translation>
    </message>
    <message>
        <source>Tekstne datoteke (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>povijest-%1</source>
        <translation>history-%1</translation>
    </message>
    <message>
        <source>Spremi povijest operanda %1</source>
        <translation>Save history of operand %1</translation>
    </message>
    <message>
        <source>&amp;Funkcije:</source>
        <translation>&amp;Functions:</translation>
    </message>
    <message>
        <source>&amp;Argumenti:</source>
        <translation>&amp;Arguments:</translation>
    </message>
    <message>
        <source> dodaj novu funkciju </source>
        <translation> add a new function </translation>
    </message>
    <message>
        <source>&amp;Ime funkcije:</source>
        <translation>Function &amp;name:</translation>
    </message>
    <message>
        <source>&amp;Definicija funkcije:</source>
        <translation>Function &amp;definition:</translation>
    </message>
    <message>
        <source>Izbrisati funkciju?</source>
        <translation>Delete the function?</translation>
    </message>
    <message>
        <source>Nije odabrana nijedna funkcija!</source>
        <translation>No function is selected!</translation>
    </message>
    <message>
        <source>Greška</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Funkcija </source>
        <translation>Function </translation>
    </message>
    <message>
        <source>Pokaži ili skrij sliku aktivnog operanda</source>
        <translation>Show or hide the picture of the active operand</translation>
    </message>
    <message>
        <source>slika se nije dala sastaviti</source>
        <translation>the picture could not be drawn</translation>
    </message>
    <message>
        <source>Pregled riječi</source>
        <translation>Word viewer</translation>
    </message>
    <message>
        <source>Pokaži cijelu riječ aktivnog operanda u recima</source>
        <translation>Show the whole word of the active operand in lines</translation>
    </message>
    <message>
        <source>…</source>
        <translation>…</translation>
    </message>
    <message>
        <source>Na disku nema mjesta (mapa %1).</source>
        <translation>The disk is full (folder %1).</translation>
    </message>
    <message>
        <source>Nema dozvole za pisanje u mapu %1.</source>
        <translation>No permission to write to the folder %1.</translation>
    </message>
    <message>
        <source>Mapa %1 je na disku na koji se ne može pisati.</source>
        <translation>The folder %1 is on a disk that cannot be written to.</translation>
    </message>
    <message>
        <source>Mapa %1 ne postoji.</source>
        <translation>The folder %1 does not exist.</translation>
    </message>
    <message>
        <source>Datoteka bi bila veća nego što sustav dopušta.</source>
        <translation>The file would be larger than the system allows.</translation>
    </message>
    <message>
        <source>Na mjestu datoteke u mapi %1 nalazi se mapa.</source>
        <translation>A folder stands in the file&apos;s place in the folder %1.</translation>
    </message>
    <message>
        <source>Poveznice na datoteku u mapi %1 vode u krug.</source>
        <translation>The links to the file in the folder %1 lead round in a circle.</translation>
    </message>
    <message>
        <source>Datoteke u mapi %1 predugo drži zaključane drugi prozor programa.</source>
        <translation>Another window of the program has held the files in the folder %1 locked for too long.</translation>
    </message>
    <message>
        <source>Uzrok nije poznat (mapa %1).</source>
        <translation>The cause is not known (folder %1).</translation>
    </message>
    <message>
        <source>Pogreška sustava u mapi %1: %2.</source>
        <translation>System error in the folder %1: %2.</translation>
    </message>
    <message>
        <source>TAB</source>
        <translation>TAB</translation>
    </message>
    <message>
        <source>prijelom retka (LF)</source>
        <translation>a line break (LF)</translation>
    </message>
    <message>
        <source>prijelom retka (CR)</source>
        <translation>a line break (CR)</translation>
    </message>
    <message>
        <source>kontrolni znak %1</source>
        <translation>the control character %1</translation>
    </message>
    <message>
        <source>„%1“ (%2)</source>
        <translation>“%1” (%2)</translation>
    </message>
    <message>
        <source>Promjena korisničkih funkcija još nije spremljena: %1 %2 Pokušat će se ponovo pri sljedećoj promjeni i na kraju rada.</source>
        <translation>A change of the user functions is not saved yet: %1 %2 It will be tried again at the next change and at the end.</translation>
    </message>
    <message>
        <source>Korisničke funkcije nisu spremljene.</source>
        <translation>The user functions were not saved.</translation>
    </message>
    <message>
        <source>Postavke nisu spremljene.</source>
        <translation>The settings were not saved.</translation>
    </message>
    <message>
        <source>Pokušajte ponovo (na primjer kad oslobodite mjesto ili dobijete dozvolu), spremite u drugu mapu ili zatvorite bez spremanja.</source>
        <translation>Try again (for example once you have freed space or been given permission), save to another folder, or close without saving.</translation>
    </message>
    <message>
        <source>Spremi u drugu mapu</source>
        <translation>Save to another folder</translation>
    </message>
    <message>
        <source>Zatvoriti bez spremanja? Nespremljeno će se izgubiti.</source>
        <translation>Close without saving? What is not saved will be lost.</translation>
    </message>
    <message>
        <source>Funkcija nije dodana.</source>
        <translation>The function was not added.</translation>
    </message>
    <message>
        <source>Ime funkcije</source>
        <translation>The function&apos;s name</translation>
    </message>
    <message>
        <source>Definicija funkcije</source>
        <translation>The function&apos;s definition</translation>
    </message>
    <message>
        <source>%1 sadrži %2 na mjestu %3; takav znak datoteke funkcija ne mogu sačuvati.</source>
        <translation>%1 holds %2 at position %3; the function files cannot keep such a character.</translation>
    </message>
    <message>
        <source>%1 sadrži znak %2 na mjestu %3, kojeg nema u kodnoj stranici 1250 u kojoj se funkcije spremaju.</source>
        <translation>%1 holds the character %2 at position %3, which code page 1250, in which functions are saved, does not have.</translation>
    </message>
    <message>
        <source>%1 ima %2 znakova; najviše je %3.</source>
        <translation>%1 has %2 characters; at most %3 are allowed.</translation>
    </message>
    <message>
        <source>Zagrada „(“ na mjestu %1 nije zatvorena.</source>
        <translation>The parenthesis “(” at position %1 is not closed.</translation>
    </message>
    <message>
        <source>Zagrada „)“ na mjestu %1 nema svoju „(“.</source>
        <translation>The parenthesis “)” at position %1 has no “(”.</translation>
    </message>
    <message>
        <source>„%1“ na mjestu %2 nije ime nijedne operacije.</source>
        <translation>“%1” at position %2 is the name of no operation.</translation>
    </message>
    <message>
        <source>Ipak dodati funkciju?</source>
        <translation>Add the function anyway?</translation>
    </message>
    <message>
        <source>Upozorenje</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Izostavljeno %1 znak izvan abecede</source>
        <translation>Left out %1 character outside the alphabet</translation>
    </message>
    <message>
        <source>Izostavljeno %1 znaka izvan abecede</source>
        <translation>Left out %1 characters outside the alphabet</translation>
    </message>
    <message>
        <source>Izostavljeno %1 znakova izvan abecede</source>
        <translation>Left out %1 characters outside the alphabet</translation>
    </message>
    <message>
        <source>Pamti sesiju</source>
        <translation>Remember the session</translation>
    </message>
    <message>
        <source>Pri sljedećem pokretanju u ovoj mapi vrati operande, povijesti, argumente i zapisnik</source>
        <translation>At the next start in this folder, bring back the operands, histories, arguments and log</translation>
    </message>
    <message>
        <source>Spremljena sesija nije vraćena (%1); prozor počinje prazan.</source>
        <translation>The saved session was not restored (%1); the window starts empty.</translation>
    </message>
    <message>
        <source>Dokument za Word nije pronađen: %1. Dokument se zadaje ključem word_doc u datoteci quor.ini.</source>
        <translation>The document for Word was not found: %1. The document is set by the key word_doc in the file quor.ini.</translation>
    </message>
    <message>
        <source>Dokument %1 nije otvoren: radna površina nema program koji ga otvara ili se taj program nije pokrenuo.</source>
        <translation>The document %1 was not opened: the desktop has no program that opens it, or that program did not start.</translation>
    </message>
    <message>
        <source>Operand bi imao %1 slova, a najviše može imati %2. Izmjena nije unesena; operand je ostao kakav je bio.</source>
        <translation>The operand would have %1 letters, and it may have at most %2. The change was not made; the operand is as it was.</translation>
    </message>
    <message>
        <source>Operand %1 iz spremljene sesije imao je %2 slova, više od najviše %3; vraćeno je prvih %3, a izostavljeno zadnjih %4.</source>
        <translation>Operand %1 of the saved session had %2 letters, more than the most, %3; the first %3 were restored and the last %4 left out.</translation>
    </message>
    <message>
        <source>korak %1 od %2, %3</source>
        <translation>step %1 of %2, %3</translation>
    </message>
</context>
<context>
    <name>trel::TForm2</name>
    <message>
        <source>Povijest programa</source>
        <translation>History of the program</translation>
    </message>
    <message>
        <source>Zatvori povijest programa</source>
        <translation>Close the history of the program</translation>
    </message>
    <message>
        <source>Skriva prozor s poviješću programa</source>
        <translation>Hides the window with the history of the program</translation>
    </message>
    <message>
        <source>2026-12-14  jezgra: riječi, abeceda, kompaktni zapis,</source>
        <translation>2026-12-14  core: words, alphabet, compact notation,</translation>
    </message>
    <message>
        <source>            unarne i binarne operacije, šest mjera</source>
        <translation>            unary and binary operations, six measures</translation>
    </message>
    <message>
        <source>2026-12-14  evaluator korisničkih definicija i trelc,</source>
        <translation>2026-12-14  evaluator of user definitions and trelc,</translation>
    </message>
    <message>
        <source>            kalkulator riječi iz naredbenog retka</source>
        <translation>            the word calculator of the command line</translation>
    </message>
    <message>
        <source>2026-12-14  naredbe i povijest bez prozora; skripte</source>
        <translation>2026-12-14  commands and history without a window;</translation>
    </message>
    <message>
        <source>            za gradnju, pokretanje i testove</source>
        <translation>            scripts to build, run and test</translation>
    </message>
    <message>
        <source>2026-12-14  knjižnica funkcija: names.txt i funcs.txt</source>
        <translation>2026-12-14  function library: names.txt and funcs.txt</translation>
    </message>
    <message>
        <source>            čitaju se i spremaju bez gubitaka</source>
        <translation>            are read and saved without losses</translation>
    </message>
    <message>
        <source>2026-12-14  pomoć na hrvatskom (trelhelp.html)</source>
        <translation>2026-12-14  help in Croatian (trelhelp.html)</translation>
    </message>
    <message>
        <source>2026-12-14  prozor: tri operanda, mjere, abeceda i</source>
        <translation>2026-12-14  window: three operands, measures, alphabet</translation>
    </message>
    <message>
        <source>            opcije koje se pamte u quor.ini</source>
        <translation>            and options kept in quor.ini</translation>
    </message>
    <message>
        <source>2026-12-14  brzo skraćivanje, mjereno uz izravni oblik</source>
        <translation>2026-12-14  fast shortening, measured against the plain form</translation>
    </message>
    <message>
        <source>2026-12-14  korisničke funkcije u prozoru</source>
        <translation>2026-12-14  user functions in the window</translation>
    </message>
    <message>
        <source>2026-12-14  quor.ini se sprema preko privremene kopije</source>
        <translation>2026-12-14  quor.ini is saved through a temporary copy</translation>
    </message>
    <message>
        <source>2026-12-14  instalacija kao program radne površine</source>
        <translation>2026-12-14  installation as a desktop program</translation>
    </message>
    <message>
        <source>2026-12-14  izbornici operacija iz tablice, prečaci iz</source>
        <translation>2026-12-14  operation menus from the table, shortcuts</translation>
    </message>
    <message>
        <source>            svakog polja, V evaluacija, Edit i Program</source>
        <translation>            from every field, V evaluation, Edit and Program</translation>
    </message>
    <message>
        <source>2026-12-14  dugi reci povijesti skraćeni u prikazu,</source>
        <translation>2026-12-14  long history lines shortened on screen,</translation>
    </message>
    <message>
        <source>            a biraju se i kopiraju cijeli</source>
        <translation>            but picked and copied whole</translation>
    </message>
    <message>
        <source>2026-12-14  ograničenje duljine raspisane riječi</source>
        <translation>2026-12-14  a limit on the length of an expanded word</translation>
    </message>
    <message>
        <source>2026-12-14  signal za kraj (odjava) sprema funkcije</source>
        <translation>2026-12-14  an end signal (logout) saves the functions</translation>
    </message>
    <message>
        <source>2026-12-14  dugi izračuni u jezgri mogu se prekinuti</source>
        <translation>2026-12-14  long calculations in the core can be stopped</translation>
    </message>
    <message>
        <source>            i javljaju koliko su odmakli</source>
        <translation>            and report how far they have got</translation>
    </message>
    <message>
        <source>2026-12-14  evaluator u jednom prolazu: duboke</source>
        <translation>2026-12-14  evaluator in one pass: deep definitions</translation>
    </message>
    <message>
        <source>            definicije u ograničenoj memoriji</source>
        <translation>            in bounded memory</translation>
    </message>
    <message>
        <source>2026-12-14  brzo skraćivanje i periodičnih riječi</source>
        <translation>2026-12-14  fast shortening of periodic words too</translation>
    </message>
    <message>
        <source>2026-12-14  naredbe računaju u pozadini; Escape prekida</source>
        <translation>2026-12-14  commands compute in the background; Escape stops</translation>
    </message>
    <message>
        <source>2026-12-14  trelc: --help, --version, --list, --function</source>
        <translation>2026-12-14  trelc: --help, --version, --list, --function</translation>
    </message>
    <message>
        <source>2026-12-14  Slika riječi: put vrijednosti slova</source>
        <translation>2026-12-14  Word picture: the path of letter values</translation>
    </message>
    <message>
        <source>            aktivnog operanda (Program, Ctrl+L)</source>
        <translation>            of the active operand (Program, Ctrl+L)</translation>
    </message>
    <message>
        <source>2026-12-14  trelc: priručnik i dovršavanje u bashu</source>
        <translation>2026-12-14  trelc: manual page and bash completion</translation>
    </message>
    <message>
        <source>2026-12-14  tipkovnica i čitač zaslona: Alt+slovo, F6,</source>
        <translation>2026-12-14  keyboard and screen reader: Alt+letter, F6,</translation>
    </message>
    <message>
        <source>            imena kontrola; hrvatski standardni gumbi</source>
        <translation>            names of controls; Croatian standard buttons</translation>
    </message>
    <message>
        <source>2026-12-14  prozor i na engleskom (Program, Jezik);</source>
        <translation>2026-12-14  the window in English too (Program, Language);</translation>
    </message>
    <message>
        <source>            slika, zapis i povijest spremaju se u datoteke</source>
        <translation>            picture, log and history saved to files</translation>
    </message>
</context>
<context>
    <name>trel::WordLines</name>
    <message>
        <source>Slova riječi</source>
        <translation>Letters of the word</translation>
    </message>
</context>
<context>
    <name>trel::WordPicture</name>
    <message>
        <source>Slika riječi</source>
        <translation>Word picture</translation>
    </message>
    <message>
        <source>λ od %1 do %2</source>
        <translation>λ from %1 to %2</translation>
    </message>
    <message>
        <source>duljina %1  ·  uklonjivih prozora: %2</source>
        <translation>length %1  ·  removable windows: %2</translation>
    </message>
    <message>
        <source> (prvi na %1)</source>
        <translation> (first at %1)</translation>
    </message>
    <message>
        <source>  ·  parova: %1</source>
        <translation>  ·  pairs: %1</translation>
    </message>
    <message>
        <source> (prvi %1–%2)</source>
        <translation> (first %1–%2)</translation>
    </message>
    <message>
        <source>prazna riječ</source>
        <translation>empty word</translation>
    </message>
    <message>
        <source>Prazna riječ.</source>
        <translation>Empty word.</translation>
    </message>
    <message>
        <source>Riječ duljine %1; vrijednosti slova od %2 (%3) do %4 (%5); uklonjivih prozora: %6</source>
        <translation>A word of length %1; letter values from %2 (%3) to %4 (%5); removable windows: %6</translation>
    </message>
    <message>
        <source>, prvi na poziciji %1</source>
        <translation>, the first at position %1</translation>
    </message>
    <message>
        <source>; parova jednakih slova na neparnom razmaku: %1.</source>
        <translation>; pairs of equal letters at an odd distance: %1.</translation>
    </message>
    <message>
        <source>Pozicija %1: slovo %2, vrijednost %3</source>
        <translation>Position %1: letter %2, value %3</translation>
    </message>
</context>
<context>
    <name>trel::WordPicturePanel</name>
    <message>
        <source>Naizmjenični zbroj (λ)</source>
        <translation>Alternating sum (λ)</translation>
    </message>
    <message>
        <source>Opis slike riječi</source>
        <translation>Description of the word picture</translation>
    </message>
</context>
<context>
    <name>trel::WordViewer</name>
    <message>
        <source>&amp;Traži:</source>
        <translation>&amp;Find:</translation>
    </message>
    <message>
        <source>Traženi tekst</source>
        <translation>Text to find</translation>
    </message>
    <message>
        <source>&amp;Nađi sljedeće</source>
        <translation>Find &amp;next</translation>
    </message>
    <message>
        <source>&amp;Pozicija:</source>
        <translation>&amp;Position:</translation>
    </message>
    <message>
        <source>Pozicija slova</source>
        <translation>Position of a letter</translation>
    </message>
    <message>
        <source>Pregled riječi: operand %1</source>
        <translation>Word viewer: operand %1</translation>
    </message>
    <message>
        <source>„%1” nije pronađeno.</source>
        <translation>“%1” was not found.</translation>
    </message>
    <message>
        <source>%1 slovo</source>
        <translation>%1 letter</translation>
    </message>
    <message>
        <source>%1 slova</source>
        <translation>%1 letters</translation>
    </message>
    <message>
        <source>%1 znak</source>
        <translation>%1 character</translation>
    </message>
    <message>
        <source>%1 znaka</source>
        <translation>%1 characters</translation>
    </message>
    <message>
        <source>%1 znakova</source>
        <translation>%1 characters</translation>
    </message>
    <message>
        <source>Duljina %1</source>
        <translation>Length %1</translation>
    </message>
    <message>
        <source> (%1 u zapisu aa=A)</source>
        <translation> (%1 in the notation aa=A)</translation>
    </message>
    <message>
        <source>%1; označeno od pozicije %2, %3.</source>
        <translation>%1; selected from position %2, %3.</translation>
    </message>
</context>
</TS>
