#pragma once

namespace wick {

// Languages the engine tells apart; anything else counts as English.
typedef enum {
    kLanguageEnglish = 0,
    kLanguageChinese = 1,
    kLanguageFrench = 2,
    kLanguageItalian = 3,
    kLanguageGerman = 4,
    kLanguageSpanish = 5,
    kLanguageDutch = 6,
    kLanguageRussian = 7,
    kLanguageKorean = 8,
    kLanguageJapanese = 9,
    kLanguageHungarian = 10,
    kLanguagePortuguese = 11,
    kLanguageArabic = 12,
} wkLanguageType;

// Device classes.
typedef enum {
    kTargetPhone = 4,
    kTargetTablet = 5,
} wkTargetPlatform;

// What the game's application delegate provides and what the application
// object answers about the device. The platform's application object
// implements it; the engine core knows the application only through it.
//
// The application made last is the current one until it is destroyed: the
// director hands it its animation interval. Main thread only.
class WKApplicationProtocol {
public:
    virtual ~WKApplicationProtocol();

    // The current application, or NULL while there is none.
    static WKApplicationProtocol* currentApplication();

    // The game's start-up: true to start the frame loop.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    virtual void setAnimationInterval(double interval) = 0;
    virtual wkLanguageType getCurrentLanguage() = 0;
    virtual wkTargetPlatform getTargetPlatform() = 0;

protected:
    WKApplicationProtocol();

private:
    WKApplicationProtocol(const WKApplicationProtocol&) = delete;
    WKApplicationProtocol& operator=(const WKApplicationProtocol&) = delete;
};

}  // namespace wick
