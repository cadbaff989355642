package org.onepath.sdk.fake;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

import org.onepath.engine.GamePlayer;
import org.onepath.sdk.IAbCallback;
import org.onepath.sdk.IAdCallback;
import org.onepath.sdk.INtpCallback;
import org.onepath.sdk.IShareCallback;
import org.onepath.sdk.SdkBridge;

/**
 * A stand-in for the native SDK layer on machines without one (desktop runs with the Android
 * proxy, tests): it publishes the class list, records every call the game makes with its
 * arguments as texts (callback proxies left out), answers the way the desktop simulation does,
 * and calls back from threads of its own, as the real layer does. Ads pay (or fail) at once;
 * other callbacks fire when a test asks.
 */
public final class FakeNativeLayer extends SdkBridge {
    public static final String CLASS_LIST_DEFAULT = "{\"bridge\":\"org.onepath.sdk.SdkBridge\","
            + "\"iad\":\"org.onepath.sdk.IAdCallback\",\"iab\":\"org.onepath.sdk.IAbCallback\","
            + "\"intp\":\"org.onepath.sdk.INtpCallback\",\"ishare\":\"org.onepath.sdk.IShareCallback\"}";

    /** What the activity publishes (a test may break it to see the game fall back). */
    private static volatile String classList = CLASS_LIST_DEFAULT;

    /** The activity of a desktop run: its text is the class list; its vibrator records. */
    public static final class Activity {
        public final Vibrator vibrator = new Vibrator();
        private int orientation = -1;

        @Override
        public String toString() {
            return classList;
        }

        public Object getSystemService(String name) {
            return "vibrator".equals(name) ? vibrator : null;
        }

        public synchronized void setRequestedOrientation(int requested) {
            orientation = requested;
        }

        public synchronized int getRequestedOrientation() {
            return orientation;
        }
    }

    public static final class Vibrator {
        private final List<String> calls = new ArrayList<>();

        public synchronized void vibrate(long milliseconds) {
            calls.add("vibrate " + milliseconds);
        }

        public synchronized void cancel() {
            calls.add("cancel");
        }

        public synchronized String calls() {
            return String.join(",", calls);
        }
    }

    private static final class Call {
        final String method;
        final List<String> args;

        Call(String method, List<String> args) {
            this.method = method;
            this.args = args;
        }
    }

    private final List<Call> calls = new ArrayList<>();
    private final Map<String, String> answers = new HashMap<>();
    private final Set<String> failing = new HashSet<>();
    private final Map<Integer, IAdCallback> adCallbacks = new HashMap<>();
    private final Map<String, IAbCallback> abCallbacks = new HashMap<>();
    private final List<INtpCallback> ntpCallbacks = new ArrayList<>();
    private IShareCallback shareCallback;
    private boolean refuseRewarded;
    private int fullAdTimes;
    private int rewardAdTimes;

    /** Makes a fresh double the native layer of this process. */
    public static void install() {
        classList = CLASS_LIST_DEFAULT;
        GamePlayer.currentActivity = new Activity();
        SdkBridge.sInstance = new FakeNativeLayer();
    }

    /** Back to a fresh double: no calls, answers, failures or callbacks; the default class list. */
    public void reset() {
        install();
    }

    public void setClassList(String list) {
        classList = list;
    }

    // ---- what a test sets and reads

    /** The answer of getString / getInt / getLong / Is for {@code key} (a number or "true" as text). */
    public synchronized void answer(String key, String value) {
        answers.put(key, value);
    }

    /** Every call of {@code method} ("*": of every method) throws until cleared with "". */
    public synchronized void fail(String method) {
        if (method.isEmpty()) failing.clear();
        else failing.add(method);
    }

    public synchronized void refuseRewardAds(boolean refuse) {
        refuseRewarded = refuse;
    }

    /** The calls from number {@code since} on (0-based) as a JSON array of {"method","args"}. */
    public synchronized String record(int since) {
        StringBuilder b = new StringBuilder("[");
        for (int i = Math.max(0, since); i < calls.size(); ++i) {
            Call c = calls.get(i);
            if (b.length() > 1) b.append(',');
            b.append("{\"method\":").append(quote(c.method)).append(",\"args\":[");
            for (int a = 0; a < c.args.size(); ++a) {
                if (a > 0) b.append(',');
                b.append(quote(c.args.get(a)));
            }
            b.append("]}");
        }
        return b.append(']').toString();
    }

    public synchronized int recorded() {
        return calls.size();
    }

    /** How many live threads of the VM carry {@code name} (threads the game attached, say). */
    public int liveThreads(String name) {
        int n = 0;
        for (Thread t : Thread.getAllStackTraces().keySet())
            if (t.getName().equals(name)) ++n;
        return n;
    }

    public void fireAd(int position, String kind) {
        final IAdCallback cb;
        synchronized (this) {
            cb = adCallbacks.get(position);
        }
        if (cb == null) return;
        onThread(() -> {
            switch (kind) {
                case "show": cb.OnAdShow(position); break;
                case "reward": cb.OnRewarded(position); break;
                case "close": cb.OnAdClosed(position); break;
                case "fail": cb.OnAdFail(position); break;
                case "click": cb.OnAdClick(position); break;
                default: break;
            }
        });
    }

    public void fireAb(String name, boolean isCache) {
        final IAbCallback cb;
        synchronized (this) {
            cb = abCallbacks.get(name);
        }
        if (cb != null) onThread(() -> cb.OnAbSuccess(name, isCache));
    }

    public void fireNtp() {
        final List<INtpCallback> copy;
        synchronized (this) {
            copy = new ArrayList<>(ntpCallbacks);
        }
        onThread(() -> copy.forEach(INtpCallback::OnNtpGet));
    }

    /** kind: "reward" (type, value), "icon" (animType) or "state" (fission, cross, balance). */
    public void fireShare(String kind, double a, double b, double c) {
        final IShareCallback cb;
        synchronized (this) {
            cb = shareCallback;
        }
        if (cb == null) return;
        onThread(() -> {
            if (kind.equals("reward")) cb.ShowFissionRewardAnimation((int) a, b);
            else if (kind.equals("icon")) cb.ShowIconAnimation((int) a);
            else cb.OnFissionSwitchStateChange(a != 0, b != 0, c);
        });
    }

    // ---- the calls of the game

    @Override
    public void On(String key) {
        record("On", key);
    }

    @Override
    public void LoadAd(int position) {
        record("LoadAd", position);
    }

    @Override
    public void LoadRewardAd(int position) {
        record("LoadRewardAd", position);
    }

    @Override
    public boolean HadCache(int position) {
        record("HadCache", position);
        return !"false".equals(answerOf("HadCache"));
    }

    @Override
    public boolean Load2ShowAd(int position, String event, IAdCallback cb) {
        record("Load2ShowAd", position, event);
        showInterstitial(position, cb);
        return false;
    }

    @Override
    public boolean ShowOpenAd(int position, String event, IAdCallback cb) {
        record("ShowOpenAd", position, event);
        showInterstitial(position, cb);
        return false;
    }

    @Override
    public boolean ShowAd(int position, String event, IAdCallback cb) {
        record("ShowAd", position, event);
        showInterstitial(position, cb);
        return false;
    }

    @Override
    public boolean ShowRewardAd(int position, String event, IAdCallback cb) {
        record("ShowRewardAd", position, event);
        return showRewarded(position, cb);
    }

    @Override
    public void Load2ShowRewardAd(int position, String event, IAdCallback cb) {
        record("Load2ShowRewardAd", position, event);
        showRewarded(position, cb);
    }

    @Override
    public void Load2ShowBanner(int position, String event) {
        record("Load2ShowBanner", position, event);
    }

    @Override
    public void AdPageShow(int position, String event) {
        record("AdPageShow", position, event);
    }

    @Override
    public void AdPageClick(int position, String event) {
        record("AdPageClick", position, event);
    }

    @Override
    public void SetBannerVisible(boolean visible) {
        record("SetBannerVisible", visible);
    }

    @Override
    public void AddAdListener(int position, IAdCallback cb) {
        record("AddAdListener", position);
        synchronized (this) {
            adCallbacks.put(position, cb);
        }
    }

    @Override
    public void PostAbRequest(String serverName) {
        record("PostAbRequest", serverName);
    }

    @Override
    public void AddAbListener(String name, IAbCallback cb) {
        record("AddAbListener", name);
        synchronized (this) {
            abCallbacks.put(name, cb);
        }
    }

    @Override
    public void RemoveAbListener(String name, IAbCallback cb) {
        record("RemoveAbListener", name);
        synchronized (this) {
            abCallbacks.remove(name, cb);
        }
    }

    @Override
    public void AddNtpListener(INtpCallback cb) {
        record("AddNtpListener");
        synchronized (this) {
            ntpCallbacks.add(cb);
        }
        // The clock is known at once on a desktop, as in the simulation.
        onThread(cb::OnNtpGet);
    }

    @Override
    public void Track(int source, String event, String parameters) {
        record("Track", source, event, parameters);
    }

    @Override
    public void Jump(String key, String address) {
        record("Jump", key, address);
        final IShareCallback cb;
        synchronized (this) {
            cb = shareCallback;
        }
        if ("EnterShare".equals(key) && cb != null)
            onThread(() -> cb.ShowFissionRewardAnimation(2, 0));
    }

    @Override
    public boolean Is(String key) {
        record("Is", key);
        String a = answerOf("Is:" + key);
        if (a != null) return a.equals("true");
        return key.equals("NetworkOk") || key.equals("LoadingReady") || key.equals("InitNtpTime")
                || key.equals("AllowGameFun");
    }

    @Override
    public String getString(String key, String argument) {
        record("getString", key, argument);
        String a = answerOf("getString:" + key);
        if (a != null) return a.equals("(null)") ? null : a;
        if (key.isEmpty()) return "";
        switch (key) {
            case "TestConfig": return "{\"log\": true, \"testmode\": true, \"adtest\": true}";
            case "SysLanguageCode": return System.getProperty("onepath.lang", "en");
            case "SysCountryCode":
            case "NetCountryCode": return "US";
            case "AppName": return "One Path";
            case "Email": return "support@onepath.invalid";
            case "AbContent":
                return argument.isEmpty() ? ""
                        : "{\"fun_rate_switch\":1,\"lucky_gold_switch\":2,\"audit_mode_switch\":2,"
                                + "\"lucky_gift_switch\":1,\"game_gold_switch\":1}";
            default: return "";
        }
    }

    @Override
    public int getInt(String key) {
        record("getInt", key);
        String a = answerOf("getInt:" + key);
        if (a != null) return Integer.parseInt(a);
        synchronized (this) {
            if (key.equals("RewardAdTimes")) return rewardAdTimes;
            if (key.equals("FullAdTimes")) return fullAdTimes;
        }
        return 0;
    }

    @Override
    public long getLong(String key) {
        record("getLong", key);
        String a = answerOf("getLong:" + key);
        if (a != null) return Long.parseLong(a);
        return key.equals("CurrentNtpTime") ? System.currentTimeMillis() : 0;
    }

    @Override
    public void SetKeyVal(String key, String value) {
        record("SetKeyVal", key, value);
    }

    @Override
    public void SetObject(String key, Object value) {
        record("SetObject", key);
        if ("SetFissionListener".equals(key) && value instanceof IShareCallback) {
            IShareCallback cb = (IShareCallback) value;
            synchronized (this) {
                shareCallback = cb;
            }
            onThread(() -> cb.OnFissionSwitchStateChange(true, false, 10));
        }
    }

    // ---- inner working

    private void showInterstitial(int position, IAdCallback cb) {
        if (cb == null) return;
        synchronized (this) {
            ++fullAdTimes;
            adCallbacks.put(position, cb);
        }
        onThread(() -> {
            cb.OnAdShow(position);
            cb.OnAdClosed(position);
        });
    }

    private boolean showRewarded(int position, IAdCallback cb) {
        final boolean refuse;
        synchronized (this) {
            refuse = refuseRewarded;
            if (!refuse) ++rewardAdTimes;
            if (cb != null) adCallbacks.put(position, cb);
        }
        if (cb == null) return !refuse;
        onThread(() -> {
            if (refuse) {
                cb.OnAdFail(position);
                return;
            }
            cb.OnAdShow(position);
            cb.OnRewarded(position);
            cb.OnAdClosed(position);
        });
        return !refuse;
    }

    private synchronized String answerOf(String key) {
        return answers.get(key);
    }

    private void record(String method, Object... args) {
        List<String> texts = new ArrayList<>();
        for (Object a : args) texts.add(String.valueOf(a));
        synchronized (this) {
            calls.add(new Call(method, texts));
            if (failing.contains(method) || failing.contains("*"))
                throw new IllegalStateException("native " + method + " failed");
        }
    }

    /** Runs {@code r} on a new thread of the layer and waits for it: callbacks come from there. */
    private void onThread(Runnable r) {
        Thread t = new Thread(r, "fake-native-callback");
        t.start();
        try {
            t.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    private static String quote(String s) {
        StringBuilder b = new StringBuilder("\"");
        for (int i = 0; i < s.length(); ++i) {
            char ch = s.charAt(i);
            switch (ch) {
                case '"': b.append("\\\""); break;
                case '\\': b.append("\\\\"); break;
                case '\n': b.append("\\n"); break;
                case '\r': b.append("\\r"); break;
                case '\t': b.append("\\t"); break;
                default:
                    if (ch < 0x20) b.append(String.format("\\u%04x", (int) ch));
                    else b.append(ch);
            }
        }
        return b.append('"').toString();
    }
}
