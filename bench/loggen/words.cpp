/*
 * Holds the raw word lists the vocabulary is built from and hands each one out as a span over
 * static constant storage, so the spans stay valid for the whole run. The vocabulary adds plain
 * words first, then accented words, then symbol words, so that order fixes every word's index.
 * Plain words pass through escaping unchanged, accented words differ between the UTF-8 and Latin-1
 * escapes, and symbol words hold characters that escaping must encode.
 */
#include "words.h"

namespace velliqor::loggen {

namespace {

// Lower-case ASCII words: EscapeQueryBytes leaves them as they are and Utf8ToLatin1 returns them
// byte for byte, so both charset rows of their Escaped table hold the same text. Only letter case
// tells their forms apart, as in dog, Dog and DOG. Joining words such as the, of and for are in
// this list too.
constexpr std::string_view kPlain[] = {
    "cheap",      "dog",       "food",      "cat",        "litter",     "best",        "buy",      "online",
    "free",       "shipping",  "sale",      "discount",   "coupon",     "code",        "near",     "me",
    "how",        "to",        "make",      "fix",        "repair",     "replace",     "install",  "download",
    "review",     "reviews",   "vs",        "price",      "prices",     "new",         "used",     "refurbished",
    "black",      "white",     "red",       "blue",       "green",      "large",       "small",    "mini",
    "pro",        "max",       "plus",      "ultra",      "wireless",   "bluetooth",   "usb",      "charger",
    "cable",      "adapter",   "laptop",    "phone",      "tablet",     "case",        "cover",    "screen",
    "protector",  "keyboard",  "mouse",     "monitor",    "printer",    "ink",         "toner",    "paper",
    "desk",       "chair",     "office",    "gaming",     "headphones", "earbuds",     "speaker",  "camera",
    "lens",       "tripod",    "battery",   "power",      "bank",       "solar",       "panel",    "kit",
    "garden",     "hose",      "lawn",      "mower",      "seeds",      "soil",        "plant",    "pots",
    "tomato",     "potato",    "recipe",    "recipes",    "easy",       "quick",       "healthy",  "vegan",
    "gluten",     "chicken",   "beef",      "pork",       "fish",       "salmon",      "rice",     "pasta",
    "bread",      "cake",      "chocolate", "cookies",    "pie",        "soup",        "salad",    "sauce",
    "dinner",     "lunch",     "breakfast", "ideas",      "kids",       "baby",        "toddler",  "toys",
    "puppy",      "kitten",    "bird",      "cage",       "aquarium",   "filter",      "pump",     "bed",
    "leash",      "collar",    "harness",   "treats",     "grain",      "wet",         "dry",      "senior",
    "adult",      "organic",   "natural",   "premium",    "shoes",      "running",     "boots",    "sneakers",
    "jacket",     "coat",      "dress",     "shirt",      "jeans",      "socks",       "winter",   "summer",
    "spring",     "autumn",    "rain",      "waterproof", "hiking",     "camping",     "tent",     "sleeping",
    "bag",        "backpack",  "travel",    "flights",    "hotel",      "hotels",      "car",      "rental",
    "cheapest",   "deals",     "weather",   "tomorrow",   "today",      "weekend",     "forecast", "map",
    "directions", "train",     "bus",       "schedule",   "tickets",    "concert",     "movie",    "times",
    "cinema",     "tv",        "series",    "season",     "episode",    "watch",       "book",     "books",
    "author",     "novel",     "kindle",    "audio",      "music",      "guitar",      "piano",    "lessons",
    "learn",      "course",    "tutorial",  "beginner",   "advanced",   "guide",       "tips",     "tricks",
    "examples",   "python",    "java",      "linux",      "windows",    "mac",         "update",   "error",
    "not",        "working",   "slow",      "fast",       "wifi",       "router",      "modem",    "internet",
    "speed",      "test",      "vpn",       "email",      "login",      "account",     "password", "reset",
    "delete",     "create",    "app",       "apps",       "android",    "iphone",      "ipad",     "samsung",
    "galaxy",     "pixel",     "xiaomi",    "huawei",     "sony",       "lg",          "dell",     "hp",
    "lenovo",     "asus",      "acer",      "intel",      "amd",        "nvidia",      "graphics", "card",
    "ssd",        "hard",      "drive",     "memory",     "ram",        "motherboard", "cpu",      "cooler",
    "fan",        "build",     "pc",        "bike",       "bicycle",    "helmet",      "tire",     "tires",
    "oil",        "change",    "brake",     "pads",       "engine",     "light",       "lights",   "led",
    "bulb",       "lamp",      "kitchen",   "sink",       "faucet",     "leaking",     "toilet",   "shower",
    "bathroom",   "tiles",     "paint",     "colors",     "wall",       "floor",       "wood",     "furniture",
    "sofa",       "table",     "mattress",  "pillow",     "blanket",    "curtains",    "rug",      "vacuum",
    "cleaner",    "robot",     "washing",   "machine",    "dryer",      "dishwasher",  "fridge",   "freezer",
    "oven",       "microwave", "air",       "fryer",      "coffee",     "maker",       "espresso", "tea",
    "kettle",     "blender",   "juicer",    "knife",      "set",        "pan",         "pot",      "cast",
    "iron",       "steel",     "gold",      "silver",     "ring",       "necklace",    "earrings", "bracelet",
    "wedding",    "gift",      "gifts",     "for",        "him",        "her",         "mom",      "dad",
    "birthday",   "christmas", "halloween", "easter",     "party",      "decorations", "costume",  "of",
    "the",        "in",        "on",        "with",       "without",    "and",         "or",       "what",
    "is",         "why",       "when",      "where",      "who",        "does",        "can",      "you",
    "my",         "your",      "meaning",   "definition", "synonym",    "translate",   "english",  "german",
    "french",     "spanish",   "italian",   "dutch",      "news",       "stock",       "market",   "bitcoin",
    "crypto",     "exchange",  "rate",      "euro",       "dollar",     "pound",       "tax",      "return",
    "calculator", "mortgage",  "loan",      "insurance",  "banking",    "credit",      "score",    "salary",
    "jobs",       "hiring",    "remote",    "work",       "from",       "home",        "resume",   "template",
    "letter",     "interview", "questions", "answers",    "symptoms",   "treatment",   "pain",     "back",
    "knee",       "headache",  "cold",      "flu",        "vitamin",    "protein",     "powder",   "diet",
    "plan",       "weight",    "loss",      "workout",    "gym",        "yoga",        "mat",      "dumbbells",
    "treadmill",  "marathon",  "training",  "football",   "soccer",     "tennis",      "golf",     "ski",
    "snowboard",  "surf",      "board",     "beach",      "island",     "resort",      "cruise",   "city",
    "berlin",     "london",    "paris",     "madrid",     "rome",       "amsterdam",   "vienna",   "prague",
    "lisbon",     "dublin",    "oslo",      "stockholm",
};

// Every character here must lie below U+0100, because Utf8ToLatin1 throws on anything else while
// the vocabulary is built. These words give the two charsets different escapes: größe is
// gr%C3%B6%C3%9Fe in UTF-8 but gr%F6%DFe in Latin-1, which is why the tally keeps a Latin-1
// spelling as its own key. Upper case changes only the ASCII letters, so the Latin-1 form becomes
// GR%F6%DFE and the escaped byte for ö keeps its lower-case value.
constexpr std::string_view kAccented[] = {
    "äpfel",       "größe",    "müsli",     "grün",       "schön",   "käse",   "brötchen", "fußball",    "straße",
    "möbel",       "über",     "frühstück", "glühwein",   "weiß",    "köln",   "münchen",  "zürich",     "düsseldorf",
    "kühlschrank", "geschäft", "café",      "crème",      "brûlée",  "hôtel",  "garçon",   "naïve",      "façade",
    "résumé",      "crêpe",    "déjà",      "pâtisserie", "élève",   "piñata", "niño",     "mañana",     "jalapeño",
    "año",         "málaga",   "canción",   "açaí",       "coração", "ação",   "são",      "smørrebrød", "blåbær",
    "æble",        "göteborg", "malmö",     "ísland",     "þing",
};

// These words hold characters outside letters, digits and -_.~, so escaping changes them: c++
// becomes c%2B%2B, 100% becomes 100%25, x=1 becomes x%3D1 and 50" becomes 50%22. e-mail and
// node.js pass through unchanged. All of them are ASCII, so their Latin-1 escapes match their
// UTF-8 ones. Title case leaves #1 as %231, because its first byte is the percent sign.
constexpr std::string_view kSymbols[] = {
    "c++", "what's", "1/2", "r&b",  "100%", "#1",   "q&a",   "e-mail",  "4k",  "rock'n'roll",
    "a+",  "5g",     "3d",  "24/7", "x=1",  "50\"", "(new)", "node.js", "$10", "m&m's",
};

}  // namespace

// Each function returns a view of one constant array without copying it; the span's size is the
// array's length, so adding a word to a list needs no other change here.
std::span<const std::string_view> PlainWords() { return kPlain; }
std::span<const std::string_view> AccentedWords() { return kAccented; }
std::span<const std::string_view> SymbolWords() { return kSymbols; }

}  // namespace velliqor::loggen
