#include "platform/requestguard.h"

#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;
using Type = QWebEngineUrlRequestInfo::ResourceType;

Q_DECLARE_METATYPE(QWebEngineUrlRequestInfo::ResourceType)

class tst_RequestGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rule_data();
    void rule();
};

void tst_RequestGuard::rule_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("request");
    QTest::addColumn<Type>("type");
    QTest::addColumn<bool>("permitted");

    const QString local = u"file:///home/u/pics/index.html"_s;
    QTest::newRow("own picture") << local << u"file:///home/u/pics/a.png"_s
                                 << Type::ResourceTypeImage << true;
    QTest::newRow("own style") << local << u"file:///home/u/pics/s.css"_s
                               << Type::ResourceTypeStylesheet << true;
    QTest::newRow("script read") << local << u"file:///home/u/pics/other.txt"_s
                                 << Type::ResourceTypeXhr << false;
    QTest::newRow("script read elsewhere")
        << local << u"file:///etc/passwd"_s << Type::ResourceTypeXhr << false;
    QTest::newRow("frame of a local file")
        << local << u"file:///home/u/notes.html"_s << Type::ResourceTypeSubFrame << false;
    QTest::newRow("remote picture")
        << local << u"http://127.0.0.1:8080/x.png"_s << Type::ResourceTypeImage << false;
    QTest::newRow("remote script read")
        << local << u"https://example.org/"_s << Type::ResourceTypeXhr << false;
    QTest::newRow("worker") << local << u"file:///home/u/pics/w.js"_s << Type::ResourceTypeWorker
                            << false;
    QTest::newRow("user navigation")
        << local << u"file:///etc/hosts"_s << Type::ResourceTypeMainFrame << true;
    QTest::newRow("web page's own reads")
        << u"https://example.org/"_s << u"https://example.org/api"_s << Type::ResourceTypeXhr
        << true;
}

void tst_RequestGuard::rule()
{
    QFETCH(QString, page);
    QFETCH(QString, request);
    QFETCH(Type, type);
    QFETCH(bool, permitted);
    QCOMPARE(RequestGuard::permits(QUrl(page), QUrl(request), type), permitted);
}

QTEST_GUILESS_MAIN(tst_RequestGuard)
#include "tst_requestguard.moc"
