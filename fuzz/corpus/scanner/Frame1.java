…public final class Frame1 extends JFrame {
  private JLabel label1 = new JLabel();
  String t = """
    Hi \s
    """ + "b\u4e2d\101";
  private void jbInit() throws Exception {
    label1.setText("Hello" +
      "!");
    this.setTitle("Main");
  }
}
