package org.onepath.sdk;

/**
 * The object the game talks to: the native SDK layer publishes one in {@link #sInstance} and
 * names this class under "bridge" in its activity's class list. Every method is a call the game
 * makes; this base answers as a layer with nothing loaded would.
 */
public class SdkBridge {
    public static SdkBridge sInstance;

    public void On(String key) {}
    public void LoadAd(int position) {}
    public void LoadRewardAd(int position) {}
    public boolean HadCache(int position) { return false; }
    public boolean Load2ShowAd(int position, String event, IAdCallback cb) { return false; }
    public boolean ShowOpenAd(int position, String event, IAdCallback cb) { return false; }
    public boolean ShowAd(int position, String event, IAdCallback cb) { return false; }
    public boolean ShowRewardAd(int position, String event, IAdCallback cb) { return false; }
    public void Load2ShowRewardAd(int position, String event, IAdCallback cb) {}
    public void Load2ShowBanner(int position, String event) {}
    public void AdPageShow(int position, String event) {}
    public void AdPageClick(int position, String event) {}
    public void SetBannerVisible(boolean visible) {}
    public void AddAdListener(int position, IAdCallback cb) {}
    public void PostAbRequest(String serverName) {}
    public void AddAbListener(String name, IAbCallback cb) {}
    public void RemoveAbListener(String name, IAbCallback cb) {}
    public void AddNtpListener(INtpCallback cb) {}
    public void Track(int source, String event, String parameters) {}
    public void Jump(String key, String address) {}
    public boolean Is(String key) { return false; }
    public String getString(String key, String argument) { return null; }
    public int getInt(String key) { return 0; }
    public long getLong(String key) { return 0; }
    public void SetKeyVal(String key, String value) {}
    public void SetObject(String key, Object value) {}
}
