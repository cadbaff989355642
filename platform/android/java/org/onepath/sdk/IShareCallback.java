package org.onepath.sdk;

/** Notifications of the native share-and-invite screen. */
public interface IShareCallback {
    void ShowFissionRewardAnimation(int rewardType, double rewardVal);
    void ShowIconAnimation(int animType);
    void OnFissionSwitchStateChange(boolean fissionSwitchOpen, boolean crossSwitchOpen, double withdrawBalance);
}
