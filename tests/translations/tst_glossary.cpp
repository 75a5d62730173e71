/*
 * Checks every translation against the glossary. readGlossary parses each tab-separated row into a
 * Term, and readTs loads one language's .ts messages. The data function makes a row for each
 * language and term pair. For every message, saysTerm decides whether the English source says the
 * term and usesWord whether a translation holds an accepted word, and the term's rule picks which
 * mismatch is a fault. glossaryReads must pass for the per-term rows to exist, since the data
 * function skips them when the glossary cannot be read.
 */
#include "tests/support/testpath.h"
#include "tests/support/tsfile.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>
#include <QtTest>

// The glossary beside the translations (translations/glossary.tsv) holds the
// studio's words; this test reads it and the .ts files and finds every
// translation that says a term otherwise. The .ts files are what translators
// edit; translations/complete keeps them in step with the sources.

namespace {

struct Term
{
    // The English forms, each matched case-sensitively as a whole word.
    QStringList english;
    // Per language, the accepted words (any letter case).
    QMap<QString, QStringList> words;
    // "uses", "owns" or "reserved"; see the glossary's header.
    QString rule;
};

// readGlossary fills words only for "de" and "es", so a code added here alone would get an empty
// list from words.value().
const QStringList languages{QStringLiteral("de"), QStringLiteral("es")};

QString translationsDir()
{
    return testPath(ZAVI_TRANSLATIONS_DIR);
}

// A label broken over two lines reads as one word: "UN-\nBUSY", "NÄCH-\nSTER".
QString flat(QString text)
{
    // The order matters: joining "-\n" first turns "UN-\nBUSY" into "UNBUSY", while swapping these
    // two steps would give "UN- BUSY".
    text.replace(QLatin1String("-\n"), QString());
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Splits only on " / " with its spaces, so "Air / AIR" gives two forms but "Air/AIR" stays one.
// Parts are trimmed and blank ones dropped, so a blank cell gives an empty list, which
// readGlossary rejects.
QStringList alternatives(const QString& cell)
{
    QStringList list;
    for (const QString& part : cell.split(QLatin1String(" / "))) {
        if (!part.trimmed().isEmpty()) {
            list.append(part.trimmed());
        }
    }
    return list;
}

bool readGlossary(QVector<Term>& terms, QString& problem)
{
    QFile file(translationsDir() + QStringLiteral("/glossary.tsv"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        problem = QStringLiteral("cannot read ") + file.fileName();
        return false;
    }
    QTextStream in(&file);
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    in.setCodec("UTF-8");
#endif
    // Counts every physical line, including comments and blanks, so an error names the file's own
    // line.
    int number = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++number;
        // Only a '#' in the first column marks a comment; an indented '#' line is parsed as a row.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const QStringList cells = line.split(QLatin1Char('\t'));
        // Columns past the fourth are ignored.
        if (cells.size() < 4) {
            problem = QStringLiteral("line %1: fewer than four columns").arg(number);
            return false;
        }
        Term term;
        term.english = alternatives(cells.at(0));
        term.words.insert(QStringLiteral("de"), alternatives(cells.at(1)));
        term.words.insert(QStringLiteral("es"), alternatives(cells.at(2)));
        term.rule = cells.at(3).trimmed();
        const QStringList rules{QStringLiteral("uses"), QStringLiteral("owns"),
                                QStringLiteral("reserved")};
        if (term.english.isEmpty() || term.words.value(QStringLiteral("de")).isEmpty() ||
            term.words.value(QStringLiteral("es")).isEmpty() || !rules.contains(term.rule)) {
            problem = QStringLiteral("line %1: a term, a word per language and a rule (%2)")
                          .arg(number)
                          .arg(rules.join(QLatin1String(", ")));
            return false;
        }
        terms.append(term);
    }
    return true;
}

QVector<TsMessage> readTs(const QString& language, QString& problem)
{
    return readTsFile(translationsDir() + QStringLiteral("/zavi_%1.ts").arg(language), problem);
}

// "Answered", "callers" and "Screener's" say their term too.
bool saysTerm(const QString& source, const QStringList& forms)
{
    const QString text = flat(source);
    for (const QString& form : forms) {
        // For the form "Air" the pattern reads \bAir(s|es|ed|ing)?\b. It matches "Aired" and
        // "Air's" but not "Repair", where 'p' leaves no word boundary before "Air". The Unicode
        // option makes \b count accented letters as word characters.
        const QRegularExpression word(
            QStringLiteral("\\b%1(s|es|ed|ing)?\\b").arg(QRegularExpression::escape(form)),
            QRegularExpression::UseUnicodePropertiesOption);
        if (word.match(text).hasMatch()) {
            return true;
        }
    }
    return false;
}

bool usesWord(const QString& translation, const QStringList& words)
{
    const QString text = flat(translation);
    for (const QString& word : words) {
        // A plain case-insensitive substring test with no word boundaries, so an accepted word
        // also counts inside a longer word that contains it.
        if (text.contains(word, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

QString where(const TsMessage& m, const QString& translation)
{
    return QStringLiteral("%1: \"%2\" -> \"%3\"").arg(m.context, m.source, translation);
}

} // namespace

class tst_Glossary : public QObject
{
    Q_OBJECT

private slots:
    void glossaryReads();
    void termsTranslatedAsTheGlossarySays_data();
    void termsTranslatedAsTheGlossarySays();
    void checkCatchesAStrayWord();
};

void tst_Glossary::glossaryReads()
{
    QVector<Term> terms;
    QString problem;
    QVERIFY2(readGlossary(terms, problem), qPrintable(problem));
    QVERIFY(!terms.isEmpty());
    for (const QString& language : languages) {
        const QVector<TsMessage> messages = readTs(language, problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(!messages.isEmpty());
        // Every term is said somewhere: a term no text holds checks nothing.
        for (const Term& term : std::as_const(terms)) {
            // Checked per language, although only the English sources are compared, so a missing
            // term fails once for each language.
            const bool said =
                std::any_of(messages.begin(), messages.end(),
                            [&](const TsMessage& m) { return saysTerm(m.source, term.english); });
            QVERIFY2(said, qPrintable(term.english.join(QLatin1String(" / "))));
        }
    }
}

void tst_Glossary::termsTranslatedAsTheGlossarySays_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("english");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("rule");
    QVector<Term> terms;
    QString problem;
    if (!readGlossary(terms, problem)) {
        // A skip in the data function skips every row of the test function.
        QSKIP(qPrintable(problem)); // glossaryReads() fails with it
    }
    for (const QString& language : languages) {
        for (const Term& term : std::as_const(terms)) {
            // Rows are named by the first English form, so two terms sharing it give rows with the
            // same name.
            QTest::addRow("%s %s", qPrintable(language), qPrintable(term.english.first()))
                << language << term.english << term.words.value(language) << term.rule;
        }
    }
}

void tst_Glossary::termsTranslatedAsTheGlossarySays()
{
    QFETCH(QString, language);
    QFETCH(QStringList, english);
    QFETCH(QStringList, words);
    QFETCH(QString, rule);
    QString problem;
    const QVector<TsMessage> messages = readTs(language, problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    QStringList faults;
    for (const TsMessage& m : messages) {
        // Decided once per message; each translation form of that message is then judged on its
        // own.
        const bool term = saysTerm(m.source, english);
        for (const QString& translation : m.translations) {
            const bool word = usesWord(translation, words);
            // A term said without an accepted word is a fault unless the rule is "reserved". An
            // accepted word used where the term is not said is a fault unless the rule is "uses".
            // So "owns" checks both directions.
            if (term && !word && rule != QLatin1String("reserved")) {
                faults.append(
                    QStringLiteral("without \"%1\": ").arg(words.join(QLatin1String("\" or \""))) +
                    where(m, translation));
            }
            if (!term && word && rule != QLatin1String("uses")) {
                faults.append(QStringLiteral("\"%1\" for another meaning: ").arg(words.first()) +
                              where(m, translation));
            }
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The check itself: a translation of AIR that says the chat's word is found,
// and so is the chat's word used for AIR.
void tst_Glossary::checkCatchesAStrayWord()
{
    const QStringList air{QStringLiteral("AIR"), QStringLiteral("Air"), QStringLiteral("air")};
    // The wide spacing mirrors a key-list line; \b still finds "AIR" between the spaces.
    QVERIFY(saysTerm(QStringLiteral("R   AIR the selected line"), air));
    QVERIFY(saysTerm(QStringLiteral("Aired"), air));
    QVERIFY(!saysTerm(QStringLiteral("Repair"), air));
    // "SENDEN" does not contain "Sendung", so a translation that says the chat's word without the
    // glossary's word is caught.
    QVERIFY(!usesWord(QStringLiteral("R   gewählte Leitung SENDEN"), {QStringLiteral("Sendung")}));
    // The newline becomes a space, so the two-word entry matches across the line break.
    QVERIFY(usesWord(QStringLiteral("AUF\nSENDUNG"), {QStringLiteral("auf Sendung")}));
    QVERIFY(usesWord(QStringLiteral("NÄCH-\nSTER"), {QStringLiteral("nächster")}));
}

QTEST_MAIN(tst_Glossary)
#include "tst_glossary.moc"
