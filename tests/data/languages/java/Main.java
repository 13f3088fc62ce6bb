package demo;

/* "not this" */
public class Main {
  static final String GREETING = "Hello, " +
      "world";
  static final String BLOCK = """
      Two
        lines
      """;
  public static void main(String[] args) {
    char q = '"';
    System.out.println("caf\u00e9 \u4e2d");  // "not this"
    System.out.println("Tab\there");
    System.out.println("x"); // vxpd
  }
}
