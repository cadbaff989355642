package org.onepath.sdk;

/** The native layer has synchronised its clock with network time. */
public interface INtpCallback {
    void OnNtpGet();
}
