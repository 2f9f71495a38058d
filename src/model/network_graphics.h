/*
 * Declares the diagram sizes kept for one network, each with a static check, a setter that takes a
 * validate flag and a plain getter. Being static, the checks need no object, so a value can be
 * tested before there is anything to store it in.
 */
#pragma once
// The network-wide diagram sizes, in tenths of a millimetre.
class CKelvorNetwork;

class CNetworkGraphics {
public:
  explicit CNetworkGraphics(CKelvorNetwork* network);
  virtual ~CNetworkGraphics() = default;

  static void ValidateSharedLinkSeparation(int value);
  static void ValidateLinkTextHeight(int value);
  static void ValidateGridSize(int value);
  static void ValidateLinkBandwidthSize(int value);
  static void ValidateLinkConnectorBandwidthSize(int value);
  static void ValidateMMQBandwidthThickness(int value);
  static void ValidateQueueBandwidthThickness(int value);

  // Also lays out every major link with its minor links again.
  void SetSharedLinkSeparation(int value, bool validate);
  void SetLinkTextHeight(int value, bool validate);
  void SetGridSize(int value, bool validate);
  void SetLinkBandwidthSize(int value, bool validate);
  void SetLinkConnectorBandwidthSize(int value, bool validate);
  void SetMMQBandwidthThickness(int value, bool validate);
  void SetQueueBandwidthThickness(int value, bool validate);

  int GetSharedLinkSeparation() const { return m_sharedLinkSeparation; }
  int GetLinkTextHeight() const { return m_linkTextHeight; }
  int GetGridSize() const { return m_gridSize; }
  int GetLinkBandwidthSize() const { return m_linkBandwidthSize; }
  int GetLinkConnectorBandwidthSize() const { return m_linkConnectorBandwidthSize; }
  int GetMMQBandwidthThickness() const { return m_mmqBandwidthThickness; }
  int GetQueueBandwidthThickness() const { return m_queueBandwidthThickness; }

private:
  // Handed in at construction. The defaulted destructor does not delete it, so the network's
  // lifetime is managed elsewhere.
  CKelvorNetwork* m_network;
  // None of these sizes has an initialiser here, so the constructor has to set each one. A size
  // added later needs the same, or its getter would return an indeterminate value.
  int m_sharedLinkSeparation;
  int m_linkTextHeight;
  int m_gridSize;
  int m_linkBandwidthSize;
  int m_linkConnectorBandwidthSize;
  int m_mmqBandwidthThickness;
  int m_queueBandwidthThickness;
};
