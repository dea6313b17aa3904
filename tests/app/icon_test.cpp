// The program icon, which the window carries: the compiled-in PNG and the Windows .ico made from
// the same drawing.
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTest>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace {

constexpr const char* IconResource = ":/quorvel/icon.png";

quint16 U16At(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

quint32 U32At(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

QImage AsArgb(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); }

// The picture as it shows on a grey background, side by side pixels.
QImage OnGrey(const QImage& image, int side) {
    QImage shown(side, side, QImage::Format_RGB32);
    shown.fill(Qt::gray);
    QPainter painter(&shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(shown.rect(), image);
    return shown;
}

// The mean difference of two pictures of one size, over every colour channel of every pixel (0-255).
double MeanDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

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

    // Each usual size of the icon theme besides the design's 24x24, drawn from the same picture:
    // brought to the smaller of the two sizes, it looks like the design's picture.
    void otherSizesAreTheSamePicture_data() {
        QTest::addColumn<int>("size");
        for (const int size : {16, 22, 32, 48, 64, 128, 256}) QTest::addRow("%dx%d", size, size) << size;
    }
    void otherSizesAreTheSamePicture() {
        QFETCH(int, size);
        const QImage icon(QStringLiteral(":/quorvel/icons/quorvel-%1.png").arg(size));
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.size(), QSize(size, size));
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(icon.pixel(size / 2, size / 2)), 255);
        const QImage design(QString::fromLatin1(IconResource));
        const int side = std::min(size, 24);
        const double difference = MeanDifference(OnGrey(icon, side), OnGrey(design, side));
        const double fromUpsideDown = MeanDifference(OnGrey(icon, side), OnGrey(design.mirrored(), side));
        qInfo("mean difference from the design's picture %.1f, from it upside down %.1f", difference,
              fromUpsideDown);
        QVERIFY(difference < 12);
    }

    // Reads the ICONDIR, its one entry and the entry's BITMAPINFOHEADER by hand.
    void icoHoldsOne24x24ImageOf256Colours() {
        QFile file(QStringLiteral(QUORVEL_ICO_FILE));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray ico = file.readAll();
        const int directorySize = 6 + 16;
        QVERIFY(ico.size() > directorySize + 40);

        QCOMPARE(U16At(ico, 0), 0);  // reserved
        QCOMPARE(U16At(ico, 2), 1);  // 1 = icon, 2 = cursor
        QCOMPARE(U16At(ico, 4), 1);  // number of images

        const int entry = 6;
        QCOMPARE(quint8(ico[entry + 0]), 24);  // width
        QCOMPARE(quint8(ico[entry + 1]), 24);  // height
        QCOMPARE(quint8(ico[entry + 2]), 0);   // palette size, 0 meaning 256
        QCOMPARE(U16At(ico, entry + 6), 8);    // bits per pixel
        const quint32 imageBytes = U32At(ico, entry + 8);
        const quint32 imageOffset = U32At(ico, entry + 12);
        QCOMPARE(qsizetype(imageOffset + imageBytes), ico.size());

        const int header = int(imageOffset);
        QCOMPARE(U32At(ico, header + 0), 40u);  // BITMAPINFOHEADER
        QCOMPARE(U32At(ico, header + 4), 24u);  // width
        QCOMPARE(U32At(ico, header + 8), 48u);  // height of colour rows and mask rows together
        QCOMPARE(U16At(ico, header + 14), 8);   // bits per pixel
        QCOMPARE(U32At(ico, header + 16), 0u);  // uncompressed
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
        QCOMPARE(AsArgb(fromIco), AsArgb(QImage(QString::fromLatin1(IconResource))));
    }
};

QTEST_MAIN(IconTest)
#include "icon_test.moc"
