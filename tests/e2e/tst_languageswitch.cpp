#include "app/calllogwindow.h"
#include "app/mainwindow.h"
#include "lines/line.h"
#include "lines/lines.h"
#include "surface/chat.h"
#include "surface/customgraphicsview.h"
#include "surface/infoedit.h"
#include "surface/items/surfacebutton.h"
#include "surface/top.h"
#include "surface/zavigui.h"
#include "tests/e2e/unitwindowprobe.h"
#include "tests/support/simunitprocess.h"
#include "tests/support/storedunits.h"
#include "tests/support/testpath.h"
#include "tests/support/tsfile.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGraphicsItem>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTextItem>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// A paint device that keeps the texts painted on it and nothing else: the
// surface's painted items call tr() as they paint, and no widget holds what
// they wrote.
class PaintedTexts : public QPaintDevice
{
public:
    explicit PaintedTexts(const QSize& size) : size(size), engine(this) {}
    QPaintEngine* paintEngine() const override { return &engine; }
    QStringList texts;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return size.width();
        case PdmHeight:
            return size.height();
        case PdmWidthMM:
            return size.width() * 254 / 960;
        case PdmHeightMM:
            return size.height() * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        explicit Engine(PaintedTexts* device) : QPaintEngine(AllFeatures), device(device) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&,
                       Qt::ImageConversionFlags) override
        {
        }
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override
        {
            device->texts.append(item.text());
        }
        Type type() const override { return User; }

    private:
        PaintedTexts* device;
    };

    QSize size;
    mutable Engine engine;
};

// What the program's catalogues say for every message of the sources: the
// oracle of which words belong to which language. English has no catalogue
// beyond its plural forms; its words are the sources.
class Catalogue
{
public:
    bool load(const QString& language)
    {
        english = language == QLatin1String("en");
        return translator.load(QStringLiteral(":/i18n/zavi_%1.qm").arg(language));
    }

    // Every text the message can be, its plural forms included.
    QStringList texts(const TsMessage& m) const
    {
        QStringList out;
        const QByteArray context = m.context.toUtf8();
        const QByteArray source = m.source.toUtf8();
        const QByteArray disambiguation = m.disambiguation.toUtf8();
        const char* dis = disambiguation.isEmpty() ? nullptr : disambiguation.constData();
        for (int n : m.numerus ? QList<int>{1, 2, 5} : QList<int>{-1}) {
            QString text = translator.translate(context.constData(), source.constData(), dis, n);
            if (text.isEmpty()) {
                // English: the source is the text.
                text = m.source;
            }
            if (n >= 0) {
                text.replace(QLatin1String("%n"), QString::number(n));
            }
            out.append(text);
        }
        return out;
    }

private:
    QTranslator translator;
    bool english = false;
};

// The words of a text between its placeholders and line breaks, trimmed of
// punctuation; only pieces with three letters or more tell a language.
QStringList fragments(const QString& text)
{
    static const QRegularExpression cut(QStringLiteral("%\\d+|\\d+|\\n"));
    QStringList out;
    for (QString piece : text.split(cut)) {
        static const QRegularExpression edges(
            QStringLiteral("^[\\s.,;:()…\\-?]+|[\\s.,;:()…\\-?]+$"));
        piece.remove(edges);
        int letters = 0;
        for (const QChar c : piece) {
            letters += c.isLetter() ? 1 : 0;
        }
        if (letters >= 3) {
            out.append(piece);
        }
    }
    return out;
}

QRegularExpression wordPattern(const QString& fragment)
{
    return QRegularExpression(QStringLiteral("(?<![\\p{L}\\p{N}])%1(?![\\p{L}\\p{N}])")
                                  .arg(QRegularExpression::escape(fragment)),
                              QRegularExpression::UseUnicodePropertiesOption);
}

struct Seen
{
    QString where;
    QString text;
};

void addText(QVector<Seen>& seen, const QString& where, const QString& text)
{
    if (!text.trimmed().isEmpty()) {
        seen.append({where, text});
    }
}

void collectMenu(QVector<Seen>& seen, const QString& where, QMenu* menu)
{
    addText(seen, where + QStringLiteral(" menu title"), menu->title());
    for (QAction* action : menu->actions()) {
        addText(seen, where + QStringLiteral(" action"), action->text());
        addText(seen, where + QStringLiteral(" action tooltip"),
                action->toolTip() == action->text().remove(QLatin1Char('&')) ? QString()
                                                                             : action->toolTip());
        if (action->menu()) {
            collectMenu(seen, where, action->menu());
        }
    }
}

// What a user or a screen reader finds in the widgets shown now.
void collectWidgets(QVector<Seen>& seen)
{
    for (QWidget* widget : QApplication::allWidgets()) {
        if (!widget->isVisible()) {
            continue;
        }
        const QString where = QString::fromLatin1(widget->metaObject()->className()) +
                              QLatin1Char(' ') + widget->objectName();
        if (widget->isWindow()) {
            addText(seen, where + QStringLiteral(" title"), widget->windowTitle());
        }
        addText(seen, where + QStringLiteral(" tooltip"), widget->toolTip());
        addText(seen, where + QStringLiteral(" accessible name"), widget->accessibleName());
        addText(seen, where + QStringLiteral(" accessible description"),
                widget->accessibleDescription());
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            addText(seen, where, label->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            addText(seen, where, button->text());
        } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
            addText(seen, where, box->title());
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            addText(seen, where + QStringLiteral(" placeholder"), edit->placeholderText());
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i) {
                addText(seen, where + QStringLiteral(" entry"), combo->itemText(i));
            }
        } else if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
            addText(seen, where + QStringLiteral(" suffix"), spin->suffix());
        } else if (auto* bar = qobject_cast<QMenuBar*>(widget)) {
            for (QAction* action : bar->actions()) {
                if (action->menu()) {
                    collectMenu(seen, where, action->menu());
                }
            }
        } else if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
            QAbstractItemModel* model = view->model();
            if (!model) {
                continue;
            }
            for (int column = 0; column < model->columnCount(); ++column) {
                addText(seen, where + QStringLiteral(" column title"),
                        model->headerData(column, Qt::Horizontal).toString());
            }
            for (int row = 0; row < model->rowCount(); ++row) {
                for (int column = 0; column < model->columnCount(); ++column) {
                    addText(seen, where + QStringLiteral(" cell"),
                            model->index(row, column).data().toString());
                }
            }
        }
    }
}

// Names and descriptions as assistive technology reads them, window by
// window, the unit window's painted parts included.
void collectAccessible(QVector<Seen>& seen, QAccessibleInterface* iface, int depth,
                       QSet<QObject*>& visited)
{
    if (!iface || !iface->isValid() || depth > 12 || iface->state().invisible) {
        return;
    }
    QObject* object = iface->object();
    if (object) {
        if (visited.contains(object)) {
            return;
        }
        visited.insert(object);
    }
    const QString where = QStringLiteral("accessible %1")
                              .arg(object ? QString::fromLatin1(object->metaObject()->className())
                                          : QStringLiteral("part"));
    addText(seen, where + QStringLiteral(" name"), iface->text(QAccessible::Name));
    addText(seen, where + QStringLiteral(" description"), iface->text(QAccessible::Description));
    for (int i = 0; i < iface->childCount(); ++i) {
        collectAccessible(seen, iface->child(i), depth + 1, visited);
    }
}

} // namespace

// A language chosen in the main window's Language menu reaches every window
// open at that moment: the unit window connected to the simulated unit (its
// widgets, its painted texts, its menus, tooltips and what screen readers
// read), the Call Log window and the main window itself. Switched twice,
// English to German to Spanish; after each switch no text of the windows is
// in the language before, which the program's own catalogues tell.
class TestLanguageSwitch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyOpenWindowFollowsTheSwitch_data();
    void everyOpenWindowFollowsTheSwitch();

private:
    void choose(const QString& code);
    QVector<Seen> collectAll();
    // The unit's own words (callers, chat, notices) are never translated.
    QString withoutUnitData(QString text) const;
    void saveScreenshot(const QString& name);

    QTemporaryDir home;
    std::unique_ptr<SimUnitProcess> sim;
    std::unique_ptr<MainWindow> window;
    QPointer<ZAVIGui> gui;
    QVector<TsMessage> messages;
    QString shownLanguage = QStringLiteral("en");
};

void TestLanguageSwitch::initTestCase()
{
    QVERIFY(isolateEndToEnd(home));
    QString problem;
    messages = readTsFile(testPath(ZAVI_TRANSLATIONS_DIR "/zavi_de.ts"), problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    sim = std::make_unique<SimUnitProcess>(simUnitProgram());
    QVERIFY(sim->start({"--user", "screener", "--password", "studio-7"}));
    seedUnits({{sim->key(), "screener", "studio-7"}});

    // GIVEN the program in English with a unit window on the simulated
    // unit, a caller selected, and the Call Log window open
    window = std::make_unique<MainWindow>();
    choose(QStringLiteral("en"));
    QCOMPARE(window->languageChoice().locale().language(), QLocale::English);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(window->connectStoredUnit(sim->host(), sim->port()));
    gui = window->unitWindow(sim->key());
    QVERIFY(gui);
    QVERIFY(waitForSurface(*gui));
    QVERIFY(QTest::qWaitForWindowExposed(gui->surfaceWindow()));
    QVERIFY(selectLine(gui->surfaceGraphicsScene(), gui->linesController()->line(0)));
    window->handleCallLog();
    QVERIFY(window->callLogWindow());
    QVERIFY(QTest::qWaitForWindowExposed(window->callLogWindow()));
    QVERIFY(syncWithUnit(*gui));
    saveScreenshot(QStringLiteral("surface-en"));
}

void TestLanguageSwitch::cleanupTestCase()
{
    reportUnitLogOnFailure(sim.get());
    if (gui) {
        gui->surfaceWindow()->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window.reset();
    sim.reset();
}

void TestLanguageSwitch::choose(const QString& code)
{
    // As the user does: the entry in the Language menu.
    QMenu* menu = window->findChild<QMenu*>(QStringLiteral("languageMenu"));
    QVERIFY(menu);
    QAction* entry = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->data().toString() == code) {
            entry = action;
        }
    }
    QVERIFY(entry);
    entry->trigger();
    // The windows hear of it through posted events; screen readers are told
    // once those are handled.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

QString TestLanguageSwitch::withoutUnitData(QString text) const
{
    QStringList unitWords{sim->key(), QStringLiteral("screener")};
    for (uint i = 0; i < Lines::maxLines; ++i) {
        const LineAttributes& caller = gui->linesController()->line(i)->callerAttributes();
        unitWords << caller.name << caller.location << caller.topic << caller.notes;
    }
    unitWords << gui->chatController()->transcriptView()->toPlainText().split(QLatin1Char('\n'));
    for (const QString& word : std::as_const(unitWords)) {
        if (word.trimmed().size() > 2) {
            text.replace(word, QStringLiteral("\u2022"));
        }
    }
    return text;
}

QVector<Seen> TestLanguageSwitch::collectAll()
{
    QVector<Seen> seen;
    collectWidgets(seen);

    // The surface's items: their labels and tooltips, and what they paint.
    QGraphicsScene* scene = gui->surfaceGraphicsScene();
    for (QGraphicsItem* item : scene->items()) {
        if (!item->isVisible()) {
            continue;
        }
        addText(seen, QStringLiteral("surface item tooltip"), item->toolTip());
        if (auto* button = dynamic_cast<SurfaceButton*>(item)) {
            addText(seen, QStringLiteral("surface button"), button->label());
        }
    }
    for (uint i = 0; i < Lines::maxLines; ++i) {
        LinePanel* panel = gui->linesController()->line(i)->linePanel();
        if (panel->isVisible()) {
            addText(seen, QStringLiteral("line panel headline"), panel->shownHeadline());
            addText(seen, QStringLiteral("line panel detail"), panel->shownDetail());
            addText(seen, QStringLiteral("line panel tag"), panel->shownStateTag());
        }
    }
    addText(seen, QStringLiteral("badge"), gui->surfaceBadge().shownIdentity());
    addText(seen, QStringLiteral("badge"), gui->surfaceBadge().shownState());
    PaintedTexts painted(scene->sceneRect().size().toSize());
    {
        QPainter painter(&painted);
        scene->render(&painter);
    }
    for (const QString& text : std::as_const(painted.texts)) {
        addText(seen, QStringLiteral("painted on the surface"), text);
    }

    QSet<QObject*> visited;
    for (QWidget* top :
         {static_cast<QWidget*>(window.get()), static_cast<QWidget*>(window->callLogWindow()),
          static_cast<QWidget*>(gui->surfaceWindow())}) {
        collectAccessible(seen, QAccessible::queryAccessibleInterface(top), 0, visited);
    }
    return seen;
}

void TestLanguageSwitch::saveScreenshot(const QString& name)
{
    // For the eye: ZAVI_SCREENSHOT_DIR=/some/dir keeps the surface as shown.
    const QString dir = qEnvironmentVariable("ZAVI_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        QVERIFY(gui->surfaceWindow()->grab().save(dir + QLatin1Char('/') + name +
                                                  QStringLiteral(".png")));
    }
}

void TestLanguageSwitch::everyOpenWindowFollowsTheSwitch_data()
{
    QTest::addColumn<QString>("language");
    // In this order, each from the one before.
    QTest::newRow("English to German") << QStringLiteral("de");
    QTest::newRow("German to Spanish") << QStringLiteral("es");
}

void TestLanguageSwitch::everyOpenWindowFollowsTheSwitch()
{
    QFETCH(QString, language);
    Catalogue before;
    QVERIFY(before.load(shownLanguage));
    Catalogue now;
    QVERIFY(now.load(language));

    // The words only the language before has: pieces of its texts that no
    // text of the new language holds.
    QStringList newTexts;
    for (const TsMessage& m : std::as_const(messages)) {
        newTexts << now.texts(m);
    }
    const QString allNew = newTexts.join(QLatin1Char('\n'));
    QSet<QString> stale;
    for (const TsMessage& m : std::as_const(messages)) {
        const QStringList old = before.texts(m);
        if (old == now.texts(m)) {
            continue;
        }
        for (const QString& text : old) {
            for (const QString& piece : fragments(text)) {
                if (!wordPattern(piece).match(allNew).hasMatch()) {
                    stale.insert(piece);
                }
            }
        }
    }
    QVERIFY(stale.size() > 100);
    QVector<QRegularExpression> stalePatterns;
    for (const QString& piece : std::as_const(stale)) {
        stalePatterns.append(wordPattern(piece));
    }

    // WHEN the user picks the language in the main window's menu
    choose(language);
    shownLanguage = language;

    // THEN the surface shows it at once: a lamp button, the Surfaces menu,
    // an entry of the caller editor, a screen reader's name of a button
    Line* first = gui->linesController()->line(0);
    QTRY_COMPARE(first->airLamp()->label(),
                 QCoreApplication::translate("Line", "AIR", "lamp button"));
    QCOMPARE(gui->surfaceController()->surfacesMenuBar()->actions().first()->text(),
             QCoreApplication::translate("Top", "Surfaces"));
    QCOMPARE(gui->callerEditor()->moodChoice()->itemText(1),
             QCoreApplication::translate("InfoEdit", "Happy"));
    QAccessibleInterface* answer = QAccessible::queryAccessibleInterface(first->answerLamp());
    QVERIFY(answer);
    QCOMPARE(answer->text(QAccessible::Name),
             QCoreApplication::translate("UnitAccessibility", "Answer line %1").arg(1));
    // AND the Call Log window too
    QCOMPARE(window->callLogWindow()->windowTitle(),
             QCoreApplication::translate("CallLogWindow", "Call Log"));

    // AND no text anywhere is left in the language before
    const QVector<Seen> seen = collectAll();
    QVERIFY(seen.size() > 200);
    QStringList faults;
    for (const Seen& s : seen) {
        const QString text = withoutUnitData(s.text);
        for (int i = 0; i < stalePatterns.size(); ++i) {
            const QRegularExpressionMatch match = stalePatterns.at(i).match(text);
            if (match.hasMatch()) {
                faults.append(
                    QStringLiteral("%1: \"%2\" (\"%3\")").arg(s.where, s.text, match.captured()));
                break;
            }
        }
    }
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    saveScreenshot(QStringLiteral("surface-") + language);
}

QTEST_MAIN(TestLanguageSwitch)
#include "tst_languageswitch.moc"
