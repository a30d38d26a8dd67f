#include "LabelText.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHash>
#include <algorithm>

#include "FormStyle.h"

namespace {

// More than the texts that change while the operator watches (the port page's two tables hold 18),
// fewer than all the windows' texts, which a first paint shows once each. A full cache starts
// again empty, so that the texts of a whole window, or texts that come and go (station names,
// addresses), cannot make it hold more.
constexpr qsizetype kMostTexts = 64;

struct TextKey {
    QString text;
    QFont font;
    int width;

    bool operator==(const TextKey& other) const {
        return width == other.width && text == other.text && font == other.font;
    }
};

size_t qHash(const TextKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.text, key.font, key.width);
}

// A cache lives as long as the application: its layouts hold the application's fonts. It is
// emptied as the application ends, and first used again by the next one.
template <typename Value>
struct Cache {
    static QHash<TextKey, Value>& ForThisApplication() {
        static QHash<TextKey, Value> texts;
        static bool emptiedAtTheEnd = false;
        if (!emptiedAtTheEnd) {
            emptiedAtTheEnd = true;
            qAddPostRoutine([] {
                texts.clear();
                emptiedAtTheEnd = false;
            });
        }
        return texts;
    }
};

template <typename Value, typename Make>
const Value& Cached(const TextKey& key, Make make) {
    QHash<TextKey, Value>& cache = Cache<Value>::ForThisApplication();
    auto found = cache.constFind(key);
    if (found == cache.constEnd()) {
        if (cache.size() >= kMostTexts) {
            cache.clear();
        }
        found = cache.insert(key, make(key));
    }
    return *found;
}

}  // namespace

QString FittedLabelText(const QString& text, const QFont& font, int width) {
    return Cached<QString>({text, font, width}, [](const TextKey& key) {
        return ElidedToFit(key.text, QFontMetrics(key.font), key.width);
    });
}

const QStaticText& LaidOutLabelText(const QString& text, const QFont& font) {
    return Cached<QStaticText>({text, font, 0}, [](const TextKey& key) {
        QStaticText line(key.text);
        line.setTextFormat(Qt::PlainText);
        line.prepare(QTransform(), key.font);
        return line;
    });
}

bool IsOneLineText(const QString& text) {
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20; });
}
