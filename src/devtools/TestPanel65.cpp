#include "devtools/TestPanel65.h"

#include <array>
#include <string_view>

#include "common/localization/Localization.h"
#include "devtools/TestPanelRules.h"
#include "economy/ABManager60.h"
#include "economy/ABSwitch60.h"
#include "economy/Data60.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/GameManager60.h"
#include "game/ScreenFlow.h"
#include "state/PrefKey.h"
#include "ui/PUIManager60.h"

TestPanel65* TestPanel65::Instance = nullptr;

namespace {

// The tuning overrides in the order of their buttons and fields.
constexpr std::array<std::string_view, 4> kTunings{abname::MinOutput, abname::BaseDivisor, abname::Spread,
                                                   abname::LastWave};

// The economy's A/B table; the entries live in the preference store, so any table reads the same.
ABManager60& abManager() {
    static ABManager60 fallback;
    return Data60::Instance ? Data60::Instance->aBManager : fallback;
}

// A missing button, first child or text component is passed over, so callers can hand in optional
// controls unchecked.
void setLabel(const eng::Ref<eng::Button>& b, const std::string& text) {
    if (!b) return;
    if (eng::Node* first = b->node()->child(0))
        if (eng::Text* t = first->GetComponent<eng::Text>()) t->setText(text);
}

// Uses the setter without notification because Refresh fills fields from inside the edit handlers;
// a programmatic fill is not meant to count as a new entry.
void setField(const eng::Ref<eng::InputField>& f, const std::string& text) {
    if (f) f->SetTextWithoutNotify(text);
}

// Writes the stepped value at once: a stored 0 becomes 1 and a stored 1 becomes 0. Labels do not
// follow until the caller runs Refresh.
int toggle(const op::IntKey& key) {
    const int v = devtools::nextSwitch(op::Get(key));
    op::Set(key, v);
    return v;
}

void currencyChanged() {
    if (GameManager60* gm = GameManager60::Instance) gm->ApplyCurrencySwitch(true);
}

// Gathers local overrides and remote values side by side without choosing between them; labelsFor
// makes that choice from the switches. It only reads, so Refresh can call it at any time.
devtools::PanelValues storedValues() {
    using namespace op::keys;
    const auto& remote = ABSwitch60::remote();
    devtools::PanelValues v;
    v.guidanceSwitch = op::Get(GuidanceScoreSwitch);
    v.guidanceState = op::Get(GuidanceScoreState);
    v.remoteRate = remote.rateOpen();
    v.currencySwitch = op::Get(GameCurrencySwitch);
    v.currencyState = op::Get(GameCurrencyState);
    v.remoteAllowGameFun = remote.allowGameFun();
    v.boxSwitch = op::Get(BoxSwitch);
    v.boxState = op::Get(BoxState);
    v.remoteBoxMode = remote.getAb("bonus_mode_switch", 1);
    v.boxIntervalSwitch = op::Get(BoxIntervalSwitch);
    v.boxIntervalIndex = op::Get(BoxIntervalIndex);
    v.remoteBoxInterval = remote.getAb("bonus_interval_level", 3);
    v.keySwitch = op::Get(KeySwitch);
    v.keyState = op::Get(KeyState);
    // Read directly from the preferences, with 0 when nothing is stored, unlike the op keys around
    // it.
    v.keyOnce = eng::Prefs::GetInt(ABOnce60::Key, 0);
    v.adSwitch = op::Get(ADSwitch);
    return v;
}

}  // namespace

// Binds layout names to members. The strings have to match the layout, including spellings such as
// "lowestFiled". The last three are not marked required, so code using them has to cope with their
// absence.
void TestPanel65::describe(eng::Fields<TestPanel65>& f) {
    f.field("nextBtn", &TestPanel65::nextBtn).required();
    f.field("guidanceScoreAB", &TestPanel65::guidanceScoreAB).required();
    f.field("guidanceScoreAdjust", &TestPanel65::guidanceScoreAdjust).required();
    f.field("netGainAB", &TestPanel65::netGainAB).required();
    f.field("netGainAdjust", &TestPanel65::netGainAdjust).required();
    f.field("boxAB", &TestPanel65::boxAB).required();
    f.field("boxAdjust", &TestPanel65::boxAdjust).required();
    f.field("boxIntervalAB", &TestPanel65::boxIntervalAB).required();
    f.field("lowestAB", &TestPanel65::lowestAB).required();
    f.field("baseAB", &TestPanel65::baseAB).required();
    f.field("floatAB", &TestPanel65::floatAB).required();
    f.field("leastAB", &TestPanel65::leastAB).required();
    f.field("languageAB", &TestPanel65::languageAB).required();
    f.field("adSwitch", &TestPanel65::adSwitch).required();
    f.field("cashSwitchBtn", &TestPanel65::cashSwitchBtn).required();
    f.field("cashStateBtn", &TestPanel65::cashStateBtn).required();
    f.field("moneyField", &TestPanel65::moneyField).required();
    f.field("amazonField", &TestPanel65::amazonField).required();
    f.field("jumpLevelField", &TestPanel65::jumpLevelField).required();
    f.field("boxIntervalIndex", &TestPanel65::boxIntervalIndex).required();
    f.field("lowestFiled", &TestPanel65::lowestFiled).required();
    f.field("baseFiled", &TestPanel65::baseFiled).required();
    f.field("floatFiled", &TestPanel65::floatFiled).required();
    f.field("leastFiled", &TestPanel65::leastFiled).required();
    f.field("outPutBtn", &TestPanel65::outPutBtn).required();
    f.field("outPutMulti", &TestPanel65::outPutMulti).required();
    f.field("foldBtn", &TestPanel65::foldBtn);
    f.field("content", &TestPanel65::content);
    f.field("selectGameBtn", &TestPanel65::selectGameBtn);
}

// Only the registered panel clears the shared pointer and the sink. If a later panel has taken
// over Instance, destroying the earlier one leaves the newer registration in place. After
// OnDestroy has already cleared them, this does nothing.
TestPanel65::~TestPanel65() {
    if (Instance == this) {
        Instance = nullptr;
        Data60::outputSink = nullptr;
    }
}

void TestPanel65::Awake() {
    Instance = this;
    // The lambda captures no panel and looks Instance up on each call, so a reward reported after
    // the panel has gone is dropped instead of reaching a dead object.
    Data60::outputSink = [](float output, float multi) {
        if (Instance) Instance->OutPut(output, multi);
    };
    auto on = [this](const eng::Ref<eng::Button>& b, void (TestPanel65::*fn)()) {
        handlers_.on(b, this, fn);
    };
    on(nextBtn, &TestPanel65::Next);
    on(guidanceScoreAB, &TestPanel65::GuidanceScoreAB);
    on(guidanceScoreAdjust, &TestPanel65::GuidanceScoreAdjust);
    on(netGainAB, &TestPanel65::NetGainAB);
    on(netGainAdjust, &TestPanel65::NetGainAdjust);
    on(boxAB, &TestPanel65::BoxAB);
    on(boxAdjust, &TestPanel65::BoxAdjust);
    on(boxIntervalAB, &TestPanel65::BoxIntervalAB);
    on(languageAB, &TestPanel65::LanguageAB);
    on(adSwitch, &TestPanel65::AdSwitch);
    on(cashSwitchBtn, &TestPanel65::CashSwitch);
    on(cashStateBtn, &TestPanel65::CashState);
    on(foldBtn, &TestPanel65::Fold);
    on(selectGameBtn, &TestPanel65::SelectGame);
    // The position in this array is the index into kTunings: lowestAB drives MinOutput, baseAB
    // BaseDivisor, floatAB Spread and leastAB LastWave. The array of fields below and the two in
    // Refresh must keep the same order.
    const std::array<const eng::Ref<eng::Button>*, 4> tuningBtns{&lowestAB, &baseAB, &floatAB, &leastAB};
    // The index is captured by value because the handler runs long after this loop has ended.
    for (std::size_t i = 0; i < tuningBtns.size(); ++i)
        handlers_.on(*tuningBtns[i], this, [i](TestPanel65& p) { p.TuningAB(i); });
    editHandler(boxIntervalIndex, &TestPanel65::BoxIntervalEdit);
    editHandler(jumpLevelField, &TestPanel65::JumpLevel);
    editHandler(moneyField, &TestPanel65::MoneyEdit);
    editHandler(amazonField, &TestPanel65::AmazonEdit);
    const std::array<const eng::Ref<eng::InputField>*, 4> tuningFields{&lowestFiled, &baseFiled, &floatFiled,
                                                                       &leastFiled};
    // The index selects the editHandler overload that routes to TuningEdit; the calls above pass a
    // member function instead.
    for (std::size_t i = 0; i < tuningFields.size(); ++i) editHandler(*tuningFields[i], i);
    Init();
}

// Releases the handlers first, since they hold this panel's address, and then gives up Instance
// and the sink under the same ownership test as the destructor.
void TestPanel65::OnDestroy() {
    handlers_.clear();
    edits_.list.clear();
    if (Instance == this) {
        Instance = nullptr;
        Data60::outputSink = nullptr;
    }
}

void TestPanel65::editHandler(const eng::Ref<eng::InputField>& field,
                              void (TestPanel65::*fn)(const std::string&)) {
    if (!field) return;
    // The connection is kept in edits_ so that OnDestroy can drop it together with the others.
    edits_.list.push_back(
        field->onEndEdit.connect(this, [this, fn](const std::string& t) { (this->*fn)(t); }));
}

void TestPanel65::editHandler(const eng::Ref<eng::InputField>& field, std::size_t tuning) {
    if (!field) return;
    edits_.list.push_back(
        field->onEndEdit.connect(this, [this, tuning](const std::string& t) { TuningEdit(tuning, t); }));
}

// Every toggle run twice would step its key there and back; reading the labels straight from the
// stored values shows the same and leaves the store, and what listens to the switches, untouched.
void TestPanel65::Init() {
    Refresh();
    ShowLanguage();
}

// Redraws everything except the language label, which ShowLanguage and LanguageAB set. Handlers
// call it even after refusing an entry, so that the rejected text gives way to the stored value.
void TestPanel65::Refresh() {
    const devtools::PanelLabels l = devtools::labelsFor(storedValues());
    setLabel(guidanceScoreAB, l.guidanceAB);
    setLabel(guidanceScoreAdjust, l.guidanceAdjust);
    setLabel(netGainAB, l.netGainAB);
    setLabel(netGainAdjust, l.netGainAdjust);
    setLabel(boxAB, l.boxAB);
    setLabel(boxAdjust, l.boxAdjust);
    setLabel(boxIntervalAB, l.boxIntervalAB);
    setField(boxIntervalIndex, l.boxIntervalField);
    setLabel(cashSwitchBtn, l.cashSwitch);
    setLabel(cashStateBtn, l.cashState);
    setLabel(adSwitch, l.adSwitch);
    const std::array<const eng::Ref<eng::Button>*, 4> btns{&lowestAB, &baseAB, &floatAB, &leastAB};
    const std::array<const eng::Ref<eng::InputField>*, 4> fields{&lowestFiled, &baseFiled, &floatFiled,
                                                                 &leastFiled};
    ABManager60& ab = abManager();
    for (std::size_t i = 0; i < kTunings.size(); ++i) {
        // True means the built-in value applies and entries in the field are ignored; false means
        // the local override is active.
        const bool builtIn = ab.GetABSwitch(kTunings[i]);
        setLabel(*btns[i], devtools::tuningLabel(kTunings[i], builtIn));
        std::string shown = devtools::showNumber(ab.GetABState(kTunings[i]));
        // The first tuning shows the text as it was typed while its override is active: "0.50"
        // stays "0.50", where showNumber would give "0.5". With no stored text the formatted
        // number remains.
        if (i == 0 && !builtIn) {
            const std::string raw = op::Get(op::keys::Arg0);
            if (!raw.empty()) shown = raw;
        }
        setField(*fields[i], shown);
    }
}

void TestPanel65::ShowLanguage() {
    // When no language is stored, the one in memory decides the label. A code outside the ring
    // leaves the label as it was.
    const std::string code = eng::Prefs::GetString(op::keys::Language.name, Localization::curLanguage);
    if (const auto label = devtools::languageLabel(code)) setLabel(languageAB, std::string(*label));
}

void TestPanel65::GuidanceScoreAB() {
    toggle(op::keys::GuidanceScoreSwitch);
    Refresh();
}

void TestPanel65::GuidanceScoreAdjust() {
    // The local state counts only while the switch is 1; otherwise the label shows the remote
    // value, and stepping the hidden state would have no visible effect.
    if (op::Get(op::keys::GuidanceScoreSwitch) != 1) return;
    toggle(op::keys::GuidanceScoreState);
    Refresh();
}

void TestPanel65::NetGainAB() {
    toggle(op::keys::GameCurrencySwitch);
    currencyChanged();
    Refresh();
}

void TestPanel65::NetGainAdjust() {
    // With the switch off the state is left alone, yet the game is still notified and the labels
    // redrawn, unlike GuidanceScoreAdjust, which returns at once.
    if (op::Get(op::keys::GameCurrencySwitch) == 1) toggle(op::keys::GameCurrencyState);
    currencyChanged();
    Refresh();
}

void TestPanel65::BoxAB() {
    toggle(op::keys::BoxSwitch);
    // The box switch uses the same notification as the currency switch, sent after the new value
    // is stored so that the game reads the current one.
    currencyChanged();
    Refresh();
}

void TestPanel65::BoxAdjust() {
    if (op::Get(op::keys::BoxSwitch) == 1) toggle(op::keys::BoxState);
    currencyChanged();
    Refresh();
}

void TestPanel65::BoxIntervalAB() {
    toggle(op::keys::BoxIntervalSwitch);
    Refresh();
}

// An interval below one level would never bring a box; such an entry is refused.
void TestPanel65::BoxIntervalEdit(const std::string& text) {
    // An entry counts only while the local switch is 1. The field may still carry its label:
    // "宝箱间隔:5" stores 5, whereas "0" or "abc" stores nothing and Refresh puts the valid interval
    // back.
    if (op::Get(op::keys::BoxIntervalSwitch) == 1)
        if (const auto n = devtools::parseBoxInterval(text); n && *n >= 1)
            op::Set(op::keys::BoxIntervalIndex, *n);
    Refresh();
}

void TestPanel65::TuningAB(std::size_t which) {
    // Guards the array access below; the indexes bound in Awake run from 0 to 3.
    if (which >= kTunings.size()) return;
    abManager().SetABSwitch(kTunings[which]);
    Refresh();
}

void TestPanel65::TuningEdit(std::size_t which, const std::string& text) {
    if (which >= kTunings.size()) return;
    ABManager60& ab = abManager();
    // Entries are taken only while the override is active. Text that is not a number leaves the
    // stored value untouched, and Refresh then restores the field.
    if (!ab.GetABSwitch(kTunings[which])) {
        if (const auto v = devtools::parseNumber(text)) {
            ab.SetABLocal(kTunings[which], *v);
            // Keeps the typed text beside the parsed number for the first tuning, because Refresh
            // prefers it for display.
            if (which == 0) op::Set(op::keys::Arg0, text);
        }
    }
    Refresh();
}

void TestPanel65::AdSwitch() {
    // Does not use toggle, because this key alternates between 1 and 2 instead of 0 and 1.
    op::Set(op::keys::ADSwitch, devtools::nextAdSwitch(op::Get(op::keys::ADSwitch)));
    Refresh();
}

void TestPanel65::CashSwitch() {
    toggle(op::keys::KeySwitch);
    Refresh();
}

void TestPanel65::CashState() {
    // The condition is the reverse of the other adjust buttons: KeyState can be stepped only while
    // KeySwitch is 0. With the switch at 1 the label follows keyOnce instead.
    if (op::Get(op::keys::KeySwitch) != 0) return;
    const float v = devtools::nextKeyState(op::Get(op::keys::KeyState));
    op::Set(op::keys::KeyState, v);
    eng::Log::info("7777:" + devtools::showNumber(v));
    Refresh();
}

void TestPanel65::LanguageAB() {
    const std::string code = eng::Prefs::GetString(op::keys::Language.name, Localization::curLanguage);
    const auto next = devtools::nextLanguage(code);
    // A code outside the ring has no successor, so the button then changes nothing.
    if (!next) return;
    // Listeners run inside this call, so localized labels have already been refreshed when the
    // button's own label changes. The ring also holds codes without a served column, such as "es",
    // for which texts appear in English.
    Localization::SetLanguage(next->code);
    setLabel(languageAB, std::string(next->label));
}

void TestPanel65::Next() {
    if (GameManager60* gm = GameManager60::Instance) gm->NextLevel();
}

void TestPanel65::JumpLevel(const std::string& text) {
    // Levels are entered counting from 1 and stored counting from 0: "5" gives index 4. "0",
    // negative numbers and other text are ignored.
    const auto index = devtools::jumpIndex(text);
    if (!index) return;
    op::Set(op::keys::LevelIndex, *index);
    if (GameManager60* gm = GameManager60::Instance) {
        // The manager holds its own copy of the index, so it is set along with the stored one
        // before NextLevel is called.
        gm->levelIndex = *index;
        gm->NextLevel();
    }
}

void TestPanel65::MoneyEdit(const std::string& text) {
    const auto v = devtools::parseNumber(text);
    if (!v) return;
    op::Set(op::keys::MoneyCount, *v);
    if (GameManager60* gm = GameManager60::Instance) gm->BalancesChanged();
}

void TestPanel65::AmazonEdit(const std::string& text) {
    const auto v = devtools::parseNumber(text);
    if (!v) return;
    op::Set(op::keys::AmazonCount, *v);
    if (GameManager60* gm = GameManager60::Instance) gm->BalancesChanged();
}

void TestPanel65::Fold() {
    if (!content) return;
    content->setActive(!content->activeSelf());
    // Read after the flip, so the label names the next action: "收起" while the controls are
    // visible, "展开" while they are folded.
    setLabel(foldBtn, content->activeSelf() ? "收起" : "展开");
}

void TestPanel65::SelectGame() {
    if (PUIManager60::Instance) PUIManager60::Instance->OpenUI(PUITYPE60::SelectMainGamePanel60);
}

// Reached through the sink installed in Awake. The two figures come only from the call and are not
// stored, so Refresh does not touch them.
void TestPanel65::OutPut(float _output, float _outputMulti) {
    if (outPutBtn) outPutBtn->setText("原产出：" + devtools::showNumber(_output));
    if (outPutMulti) outPutMulti->setText("倍率：" + devtools::showNumber(_outputMulti));
}
