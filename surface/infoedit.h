#pragma once

#include "lines/lineattributes.h"
#include "surface/items/infopanel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QObject>
#include <QTextEdit>

class IPCObject;
class Lines;
class QGraphicsScene;

// The caller information editor of a unit window: shows the attributes of
// the line last selected and sends every edit to the unit as one complete
// "ancillary_data". It never changes a line's attributes itself; they change
// when the unit's answer reaches the lines controller, which calls back here.
//
// The widgets are members embedded through proxies, so the editor must be
// destroyed while its scene still exists.
class InfoEdit : public QObject
{
    Q_OBJECT

public:
    InfoEdit(QGraphicsScene* scene, IPCObject* session, Lines* lines);
    ~InfoEdit() override;

    // Access for tests and the unit window.
    int shownLine() const { return currentLine; }
    QLineEdit* nameField() { return &nameEdit; }
    QLineEdit* locationField() { return &locationEdit; }
    QLineEdit* topicField() { return &topicEdit; }
    QTextEdit* notesField() { return &notesEdit; }
    QComboBox* genderChoice() { return &genderBox; }
    QComboBox* moodChoice() { return &moodBox; }
    const InfoPanel& infoPanel() const { return panel; }
    // The fields top to bottom, the order Tab and screen readers take.
    QList<QWidget*> fieldsInOrder();

    // Every text of the editor in the language now installed: the boxes'
    // entries and the fields' names; the panel's labels are painted.
    void retranslate();

public slots:
    // Refreshes the widgets when `line` is the one shown and the change did
    // not come from this client's own edit (`local`).
    void ancillaryUpdate(uint line, LineAttributes& attrs, bool local);
    void setLineNum(uint line, LineAttributes& attrs);
    void sendUpdate();

private:
    // What a field is, and for which line.
    void describeField(QWidget* field);

    QGraphicsScene* scene;
    IPCObject* session;
    Lines* lines;
    // -1 until the first selection.
    int currentLine = -1;
    QLineEdit nameEdit;
    QLineEdit locationEdit;
    QLineEdit topicEdit;
    QTextEdit notesEdit;
    QComboBox genderBox;
    QComboBox moodBox;
    // Declared last, destroyed first: the panel leaves the scene before the
    // widgets, whose proxies go with them.
    InfoPanel panel;
};
