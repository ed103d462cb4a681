.pragma library

// The languages of the program's translation catalogues
// (resources/translations), for the tests that walk every one of them.
var codes = ["cs", "da", "de", "en", "es", "fi", "fr", "it", "ja", "ko", "nl", "pl", "pt", "ro", "ru", "sv",
             "tr", "uk", "vi", "zh"]
