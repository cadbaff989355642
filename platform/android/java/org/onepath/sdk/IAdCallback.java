package org.onepath.sdk;

/** What the native layer reports about the ad of one position. */
public interface IAdCallback {
    void OnAdShow(int position);
    void OnRewarded(int position);
    void OnAdClosed(int position);
    void OnAdFail(int position);
    void OnAdClick(int position);
}
