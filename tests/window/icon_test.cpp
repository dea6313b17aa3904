// The program icon, which the window carries: the compiled-in PNG and the Windows .ico made from
// the same drawing.
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTest>
#include <QtEndian>

namespace {

constexpr const char* IconResource = ":/quorvel/icon.png";

quint16 u16At(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

quint32 u32At(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

QImage asArgb(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); }

}  // namespace

class IconTest : public QObject {
    Q_OBJECT
private slots:
    void resourceIconIs24x24WithTransparentCorners() {
        const QImage icon(QString::fromLatin1(IconResource));
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.size(), QSize(24, 24));
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(icon.pixel(12, 12)), 255);
    }

    // Reads the ICONDIR, its one entry and the entry's BITMAPINFOHEADER by hand.
    void icoHoldsOne24x24ImageOf256Colours() {
        QFile file(QStringLiteral(QUORVEL_ICO_FILE));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray ico = file.readAll();
        const int directorySize = 6 + 16;
        QVERIFY(ico.size() > directorySize + 40);

        QCOMPARE(u16At(ico, 0), 0);  // reserved
        QCOMPARE(u16At(ico, 2), 1);  // 1 = icon, 2 = cursor
        QCOMPARE(u16At(ico, 4), 1);  // number of images

        const int entry = 6;
        QCOMPARE(quint8(ico[entry + 0]), 24);  // width
        QCOMPARE(quint8(ico[entry + 1]), 24);  // height
        QCOMPARE(quint8(ico[entry + 2]), 0);   // palette size, 0 meaning 256
        QCOMPARE(u16At(ico, entry + 6), 8);    // bits per pixel
        const quint32 imageBytes = u32At(ico, entry + 8);
        const quint32 imageOffset = u32At(ico, entry + 12);
        QCOMPARE(qsizetype(imageOffset + imageBytes), ico.size());

        const int header = int(imageOffset);
        QCOMPARE(u32At(ico, header + 0), 40u);  // BITMAPINFOHEADER
        QCOMPARE(u32At(ico, header + 4), 24u);  // width
        QCOMPARE(u32At(ico, header + 8), 48u);  // height of colour rows and mask rows together
        QCOMPARE(u16At(ico, header + 14), 8);   // bits per pixel
        QCOMPARE(u32At(ico, header + 16), 0u);  // uncompressed
        // Header, 256 palette entries, 24 rows of 24 palette indexes, 24 mask rows of 4 bytes.
        QCOMPARE(imageBytes, 40u + 256 * 4 + 24 * 24 + 24 * 4);
    }

    // Both files come out of scripts/make-icon.sh in one go; a stale one would differ.
    void icoAndPngHaveTheSamePixels() {
        if (!QImageReader::supportedImageFormats().contains("ico")) QSKIP("Qt's ico reader is not installed");
        QImageReader reader(QStringLiteral(QUORVEL_ICO_FILE));
        QCOMPARE(reader.imageCount(), 1);
        const QImage fromIco = reader.read();
        QVERIFY2(!fromIco.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(asArgb(fromIco), asArgb(QImage(QString::fromLatin1(IconResource))));
    }
};

QTEST_MAIN(IconTest)
#include "icon_test.moc"
