package demo;

import javax.swing.*;

public final class Frame1 extends JFrame {
  private JLabel label1 = new JLabel();
  private JButton okButton = new JButton();

  public Frame1() {
    try {
      jbInit();
    } catch (Exception e) {
      e.printStackTrace();
    }
  }

  private void jbInit() throws Exception {
    this.setTitle("Demo frame");
    label1.setText("Name:");
    okButton.setText("OK");
    okButton.setName("okButton");
  }
}
