/*
 * Tests Message as a tree value holding a name, text, attributes and children grouped by name,
 * groups in name order and each group in insertion order. sampleTree builds a small fixed tree
 * that most slots copy, assign, clear or wrap in a QVariant, comparing trees through dumpMessage
 * so a mismatch prints both sides. The deep-tree slot builds a 300000-level chain by code and
 * needs copying, destroying and compact writing to succeed on it.
 */
#include "message/message.h"
#include "messagedump.h"

#include <QVariant>
#include <QtTest>

class TestMessage : public QObject
{
    Q_OBJECT

private slots:
    void defaultIsEmpty();
    void addChildGroupsByNameInOrder();
    void copyIsDeepAndIndependent();
    void assignmentDiscardsPreviousContent();
    void assignmentFromOwnDescendant();
    void clearKeepsNameAndText();
    void deepTreeBuiltByCodeCopiesAndDies();
    void travelsInQVariant();
};

namespace {

// "b", "a", "b" children, the second b with a grandchild.
Message sampleTree()
{
    Message m;
    m.name = "root";
    m.text = "t";
    // line_id is a uint so copies and dumps also carry a non-string kind.
    m.attributes.set_uint("line_id", 3);
    m.add_child("b")->attributes.set_string("n", "1");
    m.add_child("a");
    Message* second = m.add_child("b");
    second->attributes.set_string("n", "2");
    second->add_child("leaf")->attributes.set_bool("x", true);
    return m;
}

QStringList childNames(const Message& m)
{
    QStringList names;
    for (const auto& group : m.children) {
        for (const auto& child : group.second) {
            // Each child is listed with its n attribute, empty when absent, so a wrong order
            // inside a group shows as b:2 before b:1.
            names << QString::fromStdString(child->name + ":" +
                                            child->attributes.get_string("n", ""));
        }
    }
    return names;
}

} // namespace

void TestMessage::defaultIsEmpty()
{
    const Message m;
    QVERIFY(m.name.empty());
    QVERIFY(m.text.empty());
    QVERIFY(m.attributes.empty());
    QVERIFY(m.children.empty());
    QCOMPARE(m.child_count(), size_t(0));
}

void TestMessage::addChildGroupsByNameInOrder()
{
    const Message m = sampleTree();
    // Two groups but three children, since child_count counts across groups; a comes first though
    // it was added second, and b keeps its insertion order.
    QCOMPARE(m.children.size(), size_t(2));
    QCOMPARE(m.child_count(), size_t(3));
    QCOMPARE(childNames(m), QStringList({"a:", "b:1", "b:2"}));
    QCOMPARE(m.children.at("b")[1]->children.at("leaf")[0]->name, std::string("leaf"));
}

void TestMessage::copyIsDeepAndIndependent()
{
    // Held in a unique_ptr so the source can be destroyed while the copy is still checked.
    auto source = std::make_unique<Message>(sampleTree());
    const QString before = dumpMessage(*source);
    const Message* sourceChild = source->children.at("b")[0].get();

    Message copy(*source);
    QCOMPARE(dumpMessage(copy), before);
    QCOMPARE(copy.text, std::string("t"));
    // Distinct child addresses show the copy allocated its own nodes rather than sharing the
    // source's.
    QVERIFY(copy.children.at("b")[0].get() != sourceChild);

    // Changing or destroying the source must not reach the copy.
    source->children.at("b")[1]->add_child("extra");
    source->attributes.set_string("line_id", "9");
    source.reset();
    QCOMPARE(dumpMessage(copy), before);
    QCOMPARE(childNames(copy), QStringList({"a:", "b:1", "b:2"}));
}

void TestMessage::assignmentDiscardsPreviousContent()
{
    Message target;
    target.name = "old";
    target.attributes.set_string("stale", "x");
    target.add_child("zzz")->add_child("deeper");

    const Message source = sampleTree();
    target = source;
    QCOMPARE(dumpMessage(target), dumpMessage(source));
    QVERIFY(!target.attributes.find("stale"));
    QCOMPARE(target.children.count("zzz"), size_t(0));

    Message& self = target;
    // Self-assignment through a reference must leave the tree unchanged.
    target = self;
    QCOMPARE(dumpMessage(target), dumpMessage(source));

    Message moved;
    // Only the moved-to tree is checked; the moved-from target is not inspected.
    moved = std::move(target);
    QCOMPARE(dumpMessage(moved), dumpMessage(source));
}

void TestMessage::assignmentFromOwnDescendant()
{
    // Copying a subtree over its own ancestor must copy before it destroys.
    Message m = sampleTree();
    // The right-hand side lives inside m.children, which this assignment replaces.
    m = *m.children.at("b")[1];
    QCOMPARE(m.name, std::string("b"));
    QCOMPARE(m.attributes.get_string("n", ""), std::string("2"));
    QCOMPARE(childNames(m), QStringList({"leaf:"}));

    Message n = sampleTree();
    // A move from a descendant must likewise take its contents before the ancestor's children go
    // away.
    n = std::move(*n.children.at("b")[1]);
    QCOMPARE(n.name, std::string("b"));
    QCOMPARE(n.child_count(), size_t(1));
}

void TestMessage::clearKeepsNameAndText()
{
    Message m = sampleTree();
    m.clear();
    // clear empties only attributes and children; name and text survive.
    QCOMPARE(m.name, std::string("root"));
    QCOMPARE(m.text, std::string("t"));
    QVERIFY(m.attributes.empty());
    QVERIFY(m.children.empty());
}

void TestMessage::deepTreeBuiltByCodeCopiesAndDies()
{
    // Far deeper than the default stack would allow for recursive copy,
    // destruction or writing; the readers' limit does not apply to code.
    const int depth = 300000;
    auto root = std::make_unique<Message>();
    root->name = "n";
    Message* node = root.get();
    for (int i = 1; i < depth; ++i) {
        node = node->add_child("n");
    }
    // The deepest node carries the depth so the walk can confirm the copy reached the real bottom.
    node->attributes.set_uint("depth", depth);

    Message copy(*root);
    root.reset();
    const Message* walker = &copy;
    int levels = 1;
    while (!walker->children.empty()) {
        // A loop rather than recursion, so the check itself cannot exhaust the stack.
        walker = walker->children.at("n")[0].get();
        ++levels;
    }
    QCOMPARE(levels, depth);
    QCOMPARE(walker->attributes.get_uint("depth", 0), unsigned(depth));

    std::string compact;
    copy.write_to_string(0, compact, false);
    // Tag byte, 7 bytes per node, one 14-byte uint attribute record.
    QCOMPARE(compact.size(), size_t(1 + size_t(depth) * 7 + 14));
    std::string text;
    copy.write_to_string(1, text, false);
    QVERIFY(text.size() > size_t(depth) * 7);
}

void TestMessage::travelsInQVariant()
{
    const Message source = sampleTree();
    // QVariant::fromValue needs Message known to Qt's meta-type system; value<Message>() must give
    // back a tree that dumps the same.
    const QVariant variant = QVariant::fromValue(source);
    QVERIFY(variant.canConvert<Message>());
    QCOMPARE(dumpMessage(variant.value<Message>()), dumpMessage(source));
}

QTEST_GUILESS_MAIN(TestMessage)
#include "tst_message.moc"
