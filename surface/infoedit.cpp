#include "surface/infoedit.h"

#include "lines/lineattributes.h"
#include "lines/lines.h"
#include "message/message.h"
#include "session/ipcobject.h"
#include "surface/sceneembed.h"

#include <QFont>
#include <QGraphicsScene>

namespace {

constexpr int moodCount = int(CallerInfo::moodKeys.size());

QFont editorFont(int pointSize)
{
    QFont font(QStringLiteral("Arial"), pointSize, QFont::Normal);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

void embed(QGraphicsScene* scene, QWidget* widget, const QSize& size, int pointSize,
           const QPointF& pos, qreal z)
{
    widget->setFont(editorFont(pointSize));
    widget->resize(size);
    // Nothing to edit until a line is selected.
    widget->setEnabled(false);
    embedWidget(scene, widget, pos, z);
}

// Refreshes a box from a key; a key that matches no item exactly (case
// included) leaves the box as it is.
void showKey(QComboBox& box, const QString& key)
{
    const int index = box.findData(key, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0 && index != box.currentIndex()) {
        box.setCurrentIndex(index);
    }
}

// Refreshes a line edit only when the text differs, so that the cursor of a
// user who is typing stays where it is. A new text is shown from its start:
// setText() leaves the cursor at the end, and a long topic would show only
// its last words.
void showText(QLineEdit& edit, const QString& text)
{
    if (edit.text() != text) {
        edit.setText(text);
        edit.setCursorPosition(0);
    }
}

} // namespace

InfoEdit::InfoEdit(QGraphicsScene* scene, IPCObject* session, Lines* lines)
    : scene(scene), session(session), lines(lines)
{
    scene->addItem(&panel);
    panel.setPos(692, 398);
    panel.setZValue(0);

    // The entries carry the unit's words; retranslate() names them.
    for (const char* key : CallerInfo::genderKeys) {
        genderBox.addItem(QString(), QString::fromLatin1(key));
    }
    for (const char* key : CallerInfo::moodKeys) {
        moodBox.addItem(QString(), QString::fromLatin1(key));
    }

    embed(scene, &nameEdit, QSize(230, 25), 14, QPointF(777, 448), 1);
    embed(scene, &locationEdit, QSize(230, 25), 14, QPointF(777, 478), 1);
    embed(scene, &topicEdit, QSize(230, 25), 14, QPointF(777, 508), 1);
    embed(scene, &genderBox, QSize(180, 25), 10, QPointF(777, 548), 3);
    embed(scene, &moodBox, QSize(180, 25), 10, QPointF(777, 588), 2);
    embed(scene, &notesEdit, QSize(230, 115), 14, QPointF(777, 628), 1);

    retranslate();

    connect(&nameEdit, &QLineEdit::textEdited, this, &InfoEdit::sendUpdate);
    connect(&locationEdit, &QLineEdit::textEdited, this, &InfoEdit::sendUpdate);
    connect(&topicEdit, &QLineEdit::textEdited, this, &InfoEdit::sendUpdate);
    connect(&notesEdit, &QTextEdit::textChanged, this, &InfoEdit::sendUpdate);
    connect(&genderBox, QOverload<int>::of(&QComboBox::activated), this, &InfoEdit::sendUpdate);
    connect(&moodBox, QOverload<int>::of(&QComboBox::activated), this, &InfoEdit::sendUpdate);
    connect(lines, &Lines::lineSelected, this, &InfoEdit::setLineNum);
    connect(lines, &Lines::ancillaryChanged, this, &InfoEdit::ancillaryUpdate);
}

InfoEdit::~InfoEdit() = default;

void InfoEdit::retranslate()
{
    // In index order, beside the words the unit knows them by.
    for (int i = 0; i < genderBox.count(); ++i) {
        genderBox.setItemText(i, CallerInfo::genderName(quint32(i)));
    }
    for (int i = 0; i < moodCount; ++i) {
        moodBox.setItemText(i, CallerInfo::moodName(quint32(i)));
    }
    // The panel draws the labels beside the fields, out of a screen
    // reader's sight: each field carries its own name. A box's name is its
    // choice to Qt, so the description says what it is, and for which line.
    const QString names[] = {tr("Caller's name"),     tr("Caller's location"),
                             tr("Topic of the call"), tr("Caller's gender"),
                             tr("Caller's mood"),     tr("Screener's notes")};
    const QList<QWidget*> fields = fieldsInOrder();
    for (int i = 0; i < fields.size(); ++i) {
        fields.at(i)->setAccessibleName(names[i]);
        describeField(fields.at(i));
    }
    panel.update();
}

void InfoEdit::describeField(QWidget* field)
{
    //: Accessible description of a caller editor field: %1 its name
    field->setAccessibleDescription(currentLine < 0
                                        ? tr("%1; select a line first").arg(field->accessibleName())
                                        //: Accessible description of a caller editor field: %1 its
                                        //: name, %2 the line's number
                                        : tr("%1, line %2; each change goes to the unit at once")
                                              .arg(field->accessibleName())
                                              .arg(currentLine + 1));
}

QList<QWidget*> InfoEdit::fieldsInOrder()
{
    return {&nameEdit, &locationEdit, &topicEdit, &genderBox, &moodBox, &notesEdit};
}

void InfoEdit::setLineNum(uint line, LineAttributes& attrs)
{
    const bool changed = currentLine != int(line);
    panel.setLine(int(line));
    currentLine = int(line);
    if (changed) {
        for (QWidget* field : fieldsInOrder()) {
            describeField(field);
        }
    }
    ancillaryUpdate(line, attrs, false);
}

void InfoEdit::ancillaryUpdate(uint line, LineAttributes& attrs, bool local)
{
    if (local || currentLine < 0 || line != uint(currentLine)) {
        return;
    }
    for (QWidget* widget : {static_cast<QWidget*>(&nameEdit), static_cast<QWidget*>(&locationEdit),
                            static_cast<QWidget*>(&topicEdit), static_cast<QWidget*>(&genderBox),
                            static_cast<QWidget*>(&moodBox), static_cast<QWidget*>(&notesEdit)}) {
        widget->setEnabled(true);
    }

    // setText() does not emit textEdited and setCurrentIndex() does not emit
    // activated, so none of this goes back to the unit.
    showText(nameEdit, attrs.name);
    showText(locationEdit, attrs.location);
    showText(topicEdit, attrs.topic);
    if (notesEdit.toPlainText() != attrs.notes) {
        // textChanged has no programmatic twin; the refresh must not echo.
        disconnect(&notesEdit, &QTextEdit::textChanged, this, &InfoEdit::sendUpdate);
        notesEdit.setPlainText(attrs.notes);
        connect(&notesEdit, &QTextEdit::textChanged, this, &InfoEdit::sendUpdate);
    }
    showKey(genderBox, attrs.gender);
    showKey(moodBox, attrs.mood);

    // The emoticon follows the unit's number, the box its key.
    panel.setMood(int(attrs.moodidx % moodCount));
}

void InfoEdit::sendUpdate()
{
    panel.setMood(int(uint(moodBox.currentIndex()) % moodCount));

    CallerInfo caller;
    caller.name = nameEdit.text();
    caller.location = locationEdit.text();
    caller.topic = topicEdit.text();
    caller.notes = notesEdit.toPlainText();
    caller.gender = genderBox.currentData(Qt::UserRole).toString();
    caller.genderidx = uint(genderBox.currentIndex());
    caller.mood = moodBox.currentData(Qt::UserRole).toString();
    caller.moodidx = uint(moodBox.currentIndex());
    session->sendMessage(caller.toMessage(uint(currentLine)));
}
